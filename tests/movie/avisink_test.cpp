// The exporter's AVI sink: the movie exporter's frames through libtrelvan.
#include "movietesting.h"

#include "moviereader.h"
#include "referencerender.h"
#include "testmovies.h"
#include "testprojects.h"

#include "imageio/ioerror.h"
#include "movie/avisink.h"
#include "movie/trelvanlibrary.h"
#include "render/movieexport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace trelvan {
namespace {

using namespace trelvan::testing;
using test::ScratchFolder;

TEST(AviSink, ALosslessMovieHoldsTheRenderedFramesExactlyInSequenceOrder)
{
    std::mt19937 rng(5);
    auto ws = test::randomProject(rng, 36, 28);
    ScratchFolder folder;
    const std::string path = folder.file("movie.avi");
    TrelvanLibrary library({kBuiltLibrary});
    ExportSettings settings;
    settings.roundTrip = true;
    MovieExporter exporter(*ws, settings);
    AviSink sink(library, path, AviOptions{24, 1, 750});
    const ExportResult result = exporter.run(sink, nullptr, nullptr);
    EXPECT_EQ(sink.encoder().rfind("rawvideo:", 0), 0u) << sink.encoder();

    const test::MovieContents movie = test::readMovie(path);
    const FrameSequence &seq = exporter.sequence();
    ASSERT_EQ(std::int64_t(movie.frames.size()), seq.total());
    EXPECT_EQ(result.framesWritten, seq.total());
    EXPECT_EQ(movie.rateNum, 24);
    for (std::int64_t f = 0; f < seq.total(); ++f) {
        const FrameStep step = seq.at(f);
        EXPECT_EQ(movie.frames[std::size_t(f)],
                  referenceRender(*ws, step.segment, settings.quality, step.percent, step.percent))
            << "frame " << f;
    }
}

TEST(AviSink, RefusalsAreWriteFailuresAndLeaveNoFile)
{
    ScratchFolder folder;
    const std::string path = folder.file("movie.avi");
    TrelvanLibrary built({kBuiltLibrary});
    TrelvanLibrary missing({kMissingLibrary});
    EXPECT_THROW(AviSink(built, path, AviOptions{0, 3, 750}), IOError);
    EXPECT_THROW(AviSink(built, folder.file("no/movie.avi"), AviOptions{12, 3, 750}), IOError);
    try {
        AviSink sink(missing, path, AviOptions{12, 3, 750});
        ADD_FAILURE() << "a missing library went unnoticed";
    } catch (const IOError &e) {
        EXPECT_NE(std::string(e.what()).find("libtrelvan"), std::string::npos) << e.what();
    }
    EXPECT_EQ(folder.listing(), "");

    // A frame of another size is refused, the next good one taken.
    AviSink sink(built, path, AviOptions{12, 2, 750});
    sink.writeFrame(0, test::movieFrame(32, 24, 0));
    EXPECT_THROW(sink.writeFrame(1, test::movieFrame(24, 32, 1)), IOError);
    sink.writeFrame(2, test::movieFrame(32, 24, 2));
    EXPECT_FALSE(std::filesystem::exists(path)); // only once finished
    sink.finish();
    EXPECT_EQ(test::readMovie(path).frames.size(), 2u);
    EXPECT_EQ(sink.targetOf(5), path);
}

} // namespace
} // namespace trelvan
