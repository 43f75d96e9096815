#pragma once

namespace trelvan {

// What an image button asks of its window when the pointer enters it: bring
// every enabled state up to date.
class ImageButtonCallback
{
public:
    virtual ~ImageButtonCallback() = default;
    virtual void updateMenus() = 0;
};

} // namespace trelvan
