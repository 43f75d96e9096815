// The program itself: its banner line and the project named on the command line.
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

// Runs the editor off screen until `expected` has appeared on its standard
// output (or a few seconds have passed), then ends it. Returns the output.
QString runEditorUntil(const QStringList &arguments, const QString &expected)
{
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    editor.setProcessEnvironment(env);
    editor.setProcessChannelMode(QProcess::SeparateChannels);
    editor.start(QStringLiteral(TRELVAN_BINARY_DIR "/bin/trelvan"), arguments);
    if (!editor.waitForStarted(10000))
        return QStringLiteral("<did not start>");
    QString output;
    for (int i = 0; i < 100 && !output.contains(expected); ++i) {
        editor.waitForReadyRead(100);
        output += QString::fromUtf8(editor.readAllStandardOutput());
    }
    // Anything the editor would print next comes at once; give it a moment.
    editor.waitForReadyRead(300);
    output += QString::fromUtf8(editor.readAllStandardOutput());
    editor.kill();
    editor.waitForFinished(5000);
    return output;
}

TEST(ProgramTest, PrintsTheBannerAndOpensTheProjectNamedFirst)
{
    const QString output = runEditorUntil(
        {QStringLiteral("/nonexistent/first.tvl3"), QStringLiteral("/nonexistent/second.tvl3")},
        QStringLiteral("[ERROR] data read error.\n"));
    // One read error: the second argument is ignored.
    EXPECT_EQ(output, QStringLiteral("Trelvan Ver3.1\n[ERROR] data read error.\n"));
}

} // namespace
