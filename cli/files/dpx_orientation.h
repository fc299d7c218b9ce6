// A DPX file's orientation field (0 to 7): which way its lines and the pixels along them run.
// OpenImageIO's DPX reader gives a file whose lines run down the columns (4 to 7) its width
// and height swapped, yet reads its lines at their stored length, so that most pixels come
// out scrambled; and its writer records Orientations 3, 4, 7 and 8 as their neighbours'
// fields. So the reader is handed the file with that field 0, reading the lines as stored, and
// the tool takes the orientation from the field itself; an output's field is written by the
// tool once the file is written.
#pragma once

#include <OpenImageIO/filesystem.h>

#include <filesystem>

namespace cli {

// EXIF's and TIFF's Orientation (1 to 8) of a DPX orientation field (0 to 7), and back.
int orientationOfDpxField(unsigned field);
unsigned dpxFieldOfOrientation(int orientation);

// The file as its reader sees it: its orientation field reads as 0.
class DpxStoredOrder : public OIIO::Filesystem::IOFile {
public:
    explicit DpxStoredOrder(const std::filesystem::path& path);
    std::size_t read(void* buf, std::size_t size) override;
    std::size_t pread(void* buf, std::size_t size, std::int64_t offset) override;
};

// Records `orientation` in the header of the DPX file written through `file`, in the file's
// byte order. False when the file does not start as a DPX file, or a read or write failed.
bool recordDpxOrientation(OIIO::Filesystem::IOProxy& file, int orientation);

}  // namespace cli
