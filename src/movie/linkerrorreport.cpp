#include "movie/linkerrorreport.h"

#include "dialogs/errordialog.h"

#include <iostream>

namespace trelvan {

void reportLinkError(const std::exception &cause)
{
    std::cout << "[ERROR] Link error" << std::endl;
    std::cerr << cause.what() << std::endl;
    ErrorDialog::report(QStringLiteral("trelvan.dll not found!"));
}

} // namespace trelvan
