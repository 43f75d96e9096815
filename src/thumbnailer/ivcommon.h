#pragma once

namespace trelvan::ivCommon {

// Capacity of a directory list and of a catalogue's thumbnail array. A list
// holds at most kMaxEntries - 1 entries: the kMaxEntries-th one is an overflow.
inline constexpr int kMaxEntries = 2048;
// Name of the entry that stands for the parent directory.
inline constexpr const char *PARENTDIR = ".PARENT";
// Index image of a directory: its thumbnail stands for the directory.
inline constexpr const char *INDEXNAME = "000.jpg";
// An additional image file suffix, read through the JPEG and GIF decoder.
inline constexpr const char *EXTRA_SUFFIX = ".IMJF";
inline constexpr const char *kCatalogFileName = "_Thumb.dat";
inline constexpr int THUMBVERSION = 140;
inline constexpr int VERSION = THUMBVERSION;

// Largest side of a thumbnail, and what a stored thumbnail may hold.
inline constexpr int kThumbSide = 100;
inline constexpr int kMaxThumbPixels = kThumbSide * kThumbSide;
inline constexpr int kMaxThumbBlockBytes = 2 * kMaxThumbPixels + 2;

} // namespace trelvan::ivCommon
