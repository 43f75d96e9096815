// Checks an animated GIF with giflib: its screen size, its number of frames,
// that every frame decodes, and the delay of every frame in hundredths of a
// second.
// Usage: gif_check FILE WIDTH HEIGHT FRAMES DELAY

#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: gif_check FILE WIDTH HEIGHT FRAMES DELAY\n");
        return 2;
    }
    const int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    const int frames = std::atoi(argv[4]), delay = std::atoi(argv[5]);
    int error = 0;
    GifFileType *gif = DGifOpenFileName(argv[1], &error);
    if (!gif) {
        std::printf("FAIL: giflib cannot open %s: %s\n", argv[1], GifErrorString(error));
        return 1;
    }
    int status = 0;
    if (DGifSlurp(gif) != GIF_OK) {
        std::printf("FAIL: giflib cannot decode %s: %s\n", argv[1], GifErrorString(gif->Error));
        status = 1;
    } else if (gif->SWidth != width || gif->SHeight != height || gif->ImageCount != frames) {
        std::printf("FAIL: %d x %d with %d frames, expected %d x %d with %d\n", gif->SWidth,
                    gif->SHeight, gif->ImageCount, width, height, frames);
        status = 1;
    } else {
        for (int i = 0; i < gif->ImageCount; ++i) {
            GraphicsControlBlock gcb;
            if (DGifSavedExtensionToGCB(gif, i, &gcb) != GIF_OK || gcb.DelayTime != delay) {
                std::printf("FAIL: frame %d has no delay of %d\n", i, delay);
                status = 1;
                break;
            }
        }
    }
    int closeError = 0;
    DGifCloseFile(gif, &closeError);
    if (status == 0)
        std::printf("ok: %s is a %d x %d GIF of %d frames, delay %d\n", argv[1], width, height,
                    frames, delay);
    return status;
}
