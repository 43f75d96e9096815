#pragma once

#include "editor/savefilechoice.h"

class QWidget;

namespace trelvan {

class Image;

// "Save as..." for one image: asks for the format (JPEG with its quality, or
// BMP), then for the file ("untitled.jpg" or "untitled.bmp" proposed; a name
// without an extension gets the format's), and writes the file. The format
// decides the bytes whatever extension the name was typed with.
//
//     ImageSaver(image, window).save();
//
// An existing file is replaced only by a complete new one. A failed write
// prints "[ERROR] data write error." and opens the error window "Data write
// error" with the reason. Runs on the event thread.
class ImageSaver
{
public:
    ImageSaver(const Image &img, QWidget *parent, SaveFileAsker askFile = askSaveFile);

    // The whole dialogue; returns when the file was written, the writing
    // failed or the user cancelled.
    void save();

private:
    const Image &img;
    QWidget *parent;
    SaveFileAsker askFile;
};

} // namespace trelvan
