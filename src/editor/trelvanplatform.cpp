// The platform hooks: clipboard exchange and AVI movies. The plain window
// has neither, so copy and paste do nothing and every AVI step answers
// false; MSTrelvan carries them out.
#include "editor/trelvan.h"

namespace trelvan {

void Trelvan::doCopy() {}

void Trelvan::doPaste() {}

bool Trelvan::isAVIEnable() const
{
    return false;
}

bool Trelvan::makeAVIPre()
{
    return false;
}

bool Trelvan::makeAVIMain(const Image &)
{
    return false;
}

bool Trelvan::makeAVIPost()
{
    return false;
}

bool Trelvan::playAVI()
{
    return false;
}

} // namespace trelvan
