// One QApplication for the whole test program: the image readers and the
// dialog need it. Runs without a display.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class QtEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!std::getenv("QT_QPA_PLATFORM"))
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "thumbnailer_tests";
        static char *argv[] = {name, nullptr};
        mApp = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete mApp;
        mApp = nullptr;
    }

private:
    QApplication *mApp = nullptr;
};

const auto *const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
