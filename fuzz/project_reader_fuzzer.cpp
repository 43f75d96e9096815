// Project files come from anywhere. Reading one must either give a project the
// model can hold or fail with IOError; a project read whole must write back to
// exactly the bytes it was read from, and must be safe to show in the editor.
#include "imageio/bytestream.h"
#include "imageio/datastream.h"
#include "imageio/ioerror.h"
#include "project/workset.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>

using namespace trelvan;

namespace {

// A Workset is over a megabyte (128 key frame slots of 1024 points each), and
// under AddressSanitizer every allocation that large is a fresh mapping whose
// pages fault in anew: making one per input would cost most of the run. One is
// kept and put back into the state of a new, empty Workset before each input.
Workset &emptyWorkset()
{
    static Workset ws;
    ws.nPoint = ws.nBound = ws.nKFrame = ws.width = ws.height = 0;
    ws.reserved1 = ws.reserved2 = ws.reserved3 = ws.reserved4 = ws.reserved5 = ws.reserved6 = 0;
    ws.boundStart.fill(0);
    ws.boundEnd.fill(0);
    for (auto &slot : ws.kf)
        slot.reset();
    ws.isUpdate = false;
    return ws;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The reader prints a console line for another version text; millions of
    // them would only slow the run and fill the log.
    std::cout.rdbuf(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Workset &ws = emptyWorkset();
    try {
        MemorySource source(data, size);
        DataInput in(source);
        ws.read(in);
    } catch (const IOError &) {
        return 0;
    }

    // Every field is stored as held, so the file written from what was read is
    // the prefix of the input that the reader consumed.
    VectorSink sink;
    DataOutput out(sink);
    ws.write(out);
    if (sink.bytes.size() > size || std::memcmp(sink.bytes.data(), data, sink.bytes.size()) != 0)
        std::abort();

    // What the editor does with a freshly opened project: paint each key
    // frame into its panel at the smallest and the largest zoom.
    constexpr int kLargestZoom = 4;
    Image panel(12, 10); // small: the cost of drawing grows with the panel, the paths do not
    for (int k = 0; k < ws.nKFrame; ++k) {
        const KeyFrame &f = ws.frame(k);
        for (int zoom : {1, kLargestZoom})
            f.drawImage(panel, zoom, ws.width, ws.height);
    }
    return 0;
}
