// The built tool keeps what its input files hold: tiles, channels and their names, depth,
// compression, resolution, colour profile and other attributes, the data window (grown by
// the expansion) and every subimage; what an output format cannot hold is refused with a
// message, or for a JPEG's alpha reported, never dropped silently.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/cli_error.h"
#include "file_text.h"
#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

// Writes small images with OpenImageIO, renders them with the built tool and reads the results
// back to compare pixels and metadata. The samples come from sampleFor, through writeFile or
// writeWindowed; readAll returns each subimage of a file as floats; and repeated works out, apart
// from the tool, what a render with kExpansion must give. Most comparisons start from the input as
// read back, so the reader's channel order and rounding apply to both sides. The options in
// kExpansion, the output size and the offsets in repeated describe one render and have to change
// together.
constexpr int kWidth = 20;
// The sides differ, so swapped axes show. Neither is a multiple of the tile sides used below, so
// tiled inputs have partial tiles at their right and bottom edges.
constexpr int kHeight = 18;

// A sample of pixel i, channel c that the file's type stores exactly and that tells every
// pixel and channel apart.
float sampleFor(OIIO::TypeDesc type, std::size_t i, std::size_t c) {
    // An 8-bit code over 255, which is stored and read back as the same code: pixel 1, channel 2
    // gives 7 + 122 = 129. Since 7 is odd, a channel's codes repeat only after 256 pixels, more
    // than twelve rows.
    if (type == OIIO::TypeDesc::UINT8) return static_cast<float>((i * 7 + c * 61) % 256) / 255.0f;
    // The product wraps (409 * 359 = 146831), but 409 is odd, so no two of the 360 pixels share a
    // code within a channel.
    if (type == OIIO::TypeDesc::UINT16)
        return static_cast<float>((i * 409 + c * 1000) % 65536) / 65535.0f;
    // Eighths from -1 to 4: pixel 10, channel 1 gives 53 % 41 = 12, and 12 / 8 - 1 = 0.5. Values
    // below 0 and above 1 are included, so clamping anywhere on the way would show.
    return static_cast<float>((i * 5 + c * 3) % 41) / 8.0f - 1.0f;  // exact in half floats
}

// Writes a kWidth x kHeight file with every subimage described by `specs` (sizes are set
// here) and returns the samples of each, as floats.
std::vector<std::vector<float>> writeFile(const std::filesystem::path& path,
                                          std::vector<OIIO::ImageSpec> specs) {
    return writeSubimages(path, std::move(specs), kWidth, kHeight,
                          [](const OIIO::ImageSpec& spec, std::size_t s, std::size_t i) {
                              // The index i counts interleaved samples, so dividing by the channel
                              // count gives the pixel and the remainder the channel. Each subimage
                              // starts three pixels further on, so that mixed-up subimages differ:
                              // with 4 channels, sample 9 of subimage 1 is pixel 2 + 3 = 5,
                              // channel 1.
                              const auto channels = static_cast<std::size_t>(spec.nchannels);
                              return sampleFor(spec.format, i / channels + s * 3, i % channels);
                          });
}

// Every subimage of a file: its description and samples as floats.
std::vector<RawImage<float>> readAll(const std::filesystem::path& path) {
    OIIO::ImageSpec config;
    // Asks the reader for colour as stored. Otherwise it multiplies the colour of formats such as
    // PNG by alpha, and the samples would no longer be the ones in the file.
    config.attribute("oiio:UnassociatedAlpha", 1);
    auto in = OIIO::ImageInput::open(path.string(), &config);
    // Throwing fails the calling test. An ASSERT cannot be used here, as it needs a function that
    // returns nothing.
    if (!in) throw std::runtime_error(OIIO::geterror());
    std::vector<RawImage<float>> images;
    // The seek fails past the last subimage, which ends the loop. The description is fetched after
    // each seek because subimages may differ in channels and type.
    for (int s = 0; in->seek_subimage(s, 0); ++s) {
        RawImage<float> image{in->spec(), {}};
        image.samples.resize(image.spec.image_pixels() *
                             static_cast<std::size_t>(image.spec.nchannels));
        // Reads level 0 with all the channels, converted to float, so that files of different
        // depths can be compared by the same code: the 8-bit code 129 arrives as 129 / 255.
        if (!in->read_image(s, 0, 0, image.spec.nchannels, OIIO::TypeDesc::FLOAT,
                            image.samples.data()))
            throw std::runtime_error(in->geterror());
        images.push_back(std::move(image));
    }
    return images;
}

// The render below: Repeat, 2 added on the left, 1 on the right, 3 above, none below.
const std::vector<std::string> kExpansion{"--left", "2", "--right", "1", "--up", "3", "--quiet"};
// The sums follow kExpansion: 20 + 2 + 1 = 23 columns and 18 + 3 = 21 rows. The option --quiet has
// to stay last in that list, because two tests drop it by stopping one element before the end.
constexpr int kOutWidth = kWidth + 3;
constexpr int kOutHeight = kHeight + 3;

// Repeat without blending: every channel of output pixel (x, y) is input pixel
// ((x - 2) mod W, (y - 3) mod H)'s.
std::vector<float> repeated(const std::vector<float>& input, std::size_t channels) {
    std::vector<float> out;
    for (int y = 0; y < kOutHeight; ++y)
        for (int x = 0; x < kOutWidth; ++x) {
            // Adding the width first keeps the remainder from going negative, as -2 % 20 is -2 in
            // C++. Output column 0 therefore takes input column 18, column 2 takes 0 and column 22
            // takes 0 again; in the same way, output row 0 takes input row 15.
            const auto sx = static_cast<std::size_t>((x - 2 + kWidth) % kWidth);
            const auto sy = static_cast<std::size_t>((y - 3 + kHeight) % kHeight);
            for (std::size_t c = 0; c < channels; ++c)
                out.push_back(input[(sy * kWidth + sx) * channels + c]);
        }
    return out;
}

OIIO::ImageSpec specOf(int channels, OIIO::TypeDesc type,
                       const std::function<void(OIIO::ImageSpec&)>& more = {}) {
    OIIO::ImageSpec spec(kWidth, kHeight, channels, type);
    // Tested first because calling an empty std::function throws. It runs after the size, channels
    // and type are set, so it can override what the constructor filled in, such as the channel
    // names.
    if (more) more(spec);
    return spec;
}

// One file to write, the name to render it to and what the output must hold. The members after the
// channel names can be left out at the end of a row, as the tiled 8-bit TIFF row does after its
// tile width.
struct KeepCase {
    const char* what;
    const char* input;
    const char* output;
    OIIO::ImageSpec spec;
    // What the output must hold; the input's own channel names and pixels unless given.
    OIIO::TypeDesc format;
    std::vector<std::string> channels;
    // Zero means that the file is stored in scanlines, which is also how OpenImageIO reports it.
    int tileWidth = 0;
    std::vector<std::pair<const char*, std::string>> attributes;  // as get_string_attribute
    bool lossyInput = false;             // compressed with loss: only the metadata is compared
    std::vector<std::string> args = {};  // more options
};

std::vector<std::string> names(std::initializer_list<const char*> list) {
    // The braces select the vector's range constructor: a pointer to a C string pointer does not
    // convert to a string, so the two iterators cannot be taken as two elements.
    return {list.begin(), list.end()};
}

TEST(ToolKeepsFileContents, EachInputKeepsItsChannelsDepthTilesAndAttributes) {
    using OIIO::TypeDesc;
    const KeepCase cases[] = {
        {"grey PNG",
         "grey.png",
         "out.png",
         specOf(1, TypeDesc::UINT8),
         TypeDesc::UINT8,
         names({"Y"}),
         0,
         {}},
        {"grey and alpha 16-bit PNG",
         "ga.png",
         "out.png",
         specOf(2, TypeDesc::UINT16),
         TypeDesc::UINT16,
         names({"Y", "A"}),
         0,
         {}},
        {"RGB PNG with resolution",
         "rgb.png",
         "out.png",
         specOf(3, TypeDesc::UINT8,
                [](OIIO::ImageSpec& s) {
                    s.attribute("XResolution", 300.0f);
                    s.attribute("YResolution", 300.0f);
                    s.attribute("ResolutionUnit", "inch");
                    s.attribute("Artist", "A. Painter");
                }),
         TypeDesc::UINT8,
         names({"R", "G", "B"}),
         0,
         {{"ResolutionUnit", "inch"}, {"Artist", "A. Painter"}}},
        {"LZW TIFF",
         "rgb.tif",
         "out.tif",
         specOf(3, TypeDesc::UINT8,
                [](OIIO::ImageSpec& s) {
                    s.attribute("compression", "lzw");
                    s.attribute("ImageDescription", "a plate");
                }),
         TypeDesc::UINT8,
         names({"R", "G", "B"}),
         0,
         {{"compression", "lzw"}, {"ImageDescription", "a plate"}}},
        {"tiled 16-bit TIFF",
         "tiled.tif",
         "out.tif",
         specOf(4, TypeDesc::UINT16,
                [](OIIO::ImageSpec& s) {
                    s.tile_width = s.tile_height = 16;
                    s.attribute("compression", "zip");
                }),
         TypeDesc::UINT16,
         names({"R", "G", "B", "A"}),
         16,
         {{"compression", "zip"}}},
        {"tiled 8-bit TIFF", "tiled8.tif", "out.tif",
         specOf(4, TypeDesc::UINT8, [](OIIO::ImageSpec& s) { s.tile_width = s.tile_height = 32; }),
         TypeDesc::UINT8, names({"R", "G", "B", "A"}), 32},
        {"EXR compression asked for",
         "zip.exr",
         "out.exr",
         specOf(4, TypeDesc::HALF, [](OIIO::ImageSpec& s) { s.attribute("compression", "zip"); }),
         TypeDesc::HALF,
         names({"R", "G", "B", "A"}),
         0,
         {{"compression", "piz"}},
         false,
         {"--compression", "piz"}},
        {"tiled float EXR, dwaa",
         "tiled.exr",
         "out.exr",
         specOf(4, TypeDesc::FLOAT,
                [](OIIO::ImageSpec& s) {
                    s.tile_width = s.tile_height = 8;
                    // This compression loses detail, and the output is compressed with it again.
                    // The row is therefore marked lossy and its pixels are not compared.
                    s.attribute("compression", "dwaa");
                }),
         TypeDesc::FLOAT,
         names({"R", "G", "B", "A"}),
         8,
         {{"compression", "dwaa"}},
         true},
        {"tiled half EXR",
         "tiled.exr",
         "out.exr",
         specOf(3, TypeDesc::HALF,
                [](OIIO::ImageSpec& s) {
                    s.tile_width = s.tile_height = 8;
                    s.attribute("compression", "zips");
                }),
         TypeDesc::HALF,
         names({"R", "G", "B"}),
         8,
         {{"compression", "zips"}}},
        {"EXR of half colour and float depth",
         "mixed.exr",
         "out.exr",
         specOf(4, TypeDesc::HALF,
                [](OIIO::ImageSpec& s) {
                    s.channelnames = names({"R", "G", "B", "Z"});
                    // The types differ by channel here. The reader then reports float, the widest
                    // of them, as the file's type, which is why the row expects FLOAT; the split
                    // itself is checked through channelformats.
                    s.channelformats = {TypeDesc::HALF, TypeDesc::HALF, TypeDesc::HALF,
                                        TypeDesc::FLOAT};
                }),
         TypeDesc::FLOAT,
         names({"R", "G", "B", "Z"}),
         0,
         {}},
        {"half EXR with layers, depth and attributes",
         "layers.exr",
         "out.exr",
         specOf(
             5, TypeDesc::HALF,
             [](OIIO::ImageSpec& s) {
                 // Written with Z last but expected with Z first, since the reader returns the
                 // channels in an order of its own. This is why pixels are compared with the input
                 // as read back and not with the samples as generated.
                 s.channelnames = names({"diffuse.R", "diffuse.G", "diffuse.B", "diffuse.A", "Z"});
                 s.attribute("compression", "piz");
                 s.attribute("studio:shot", "sh010");
                 s.attribute("studio:take", "3");
             }),
         TypeDesc::HALF,
         names({"Z", "diffuse.R", "diffuse.G", "diffuse.B", "diffuse.A"}),
         0,
         {{"compression", "piz"}, {"studio:shot", "sh010"}, {"studio:take", "3"}}},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        writeFile(dir / c.input, {c.spec});
        const RawImage<float> input = readAll(dir / c.input).at(0);  // as the reader orders it
        std::vector<std::string> args{"render", dir / c.input, dir / c.output};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end());
        // The row's own options go after the shared ones, as with the compression the EXR row asks
        // for.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runTool(args);
        // Stops here on failure, since there would be no output to read below.
        ASSERT_EQ(run.status, 0) << run.err;
        // Warnings come through even under --quiet, as the MIP level test shows, so an empty text
        // means that none was given for this input.
        EXPECT_EQ(run.err, "");

        const std::vector<RawImage<float>> output = readAll(dir / c.output);
        ASSERT_EQ(output.size(), 1u);
        const OIIO::ImageSpec& spec = output[0].spec;
        EXPECT_EQ(spec.width, kOutWidth);
        EXPECT_EQ(spec.height, kOutHeight);
        EXPECT_EQ(spec.format, c.format);
        EXPECT_EQ(spec.channelnames, c.channels);
        // Compared with the input as read, so it also covers files without alpha, for which
        // OpenImageIO gives -1.
        EXPECT_EQ(spec.alpha_channel, input.spec.alpha_channel);
        EXPECT_EQ(spec.tile_width, c.tileWidth);
        // Empty on both sides when all channels share one type; only the row of half colour and
        // float depth fills it.
        EXPECT_EQ(spec.channelformats, input.spec.channelformats);
        EXPECT_EQ(spec.get_string_attribute("oiio:ColorSpace"),
                  input.spec.get_string_attribute("oiio:ColorSpace"));
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(spec.get_string_attribute(name), value) << name;
        // Only for rows that set a resolution. PNG stores it as a whole number of pixels per
        // metre, so 300 to the inch need not come back exactly, and the input as read is the fair
        // measure.
        if (c.spec.find_attribute("XResolution")) {
            EXPECT_EQ(spec.get_float_attribute("XResolution"),
                      input.spec.get_float_attribute("XResolution"));
        }
        if (!c.lossyInput) {
            EXPECT_EQ(output[0].samples,
                      repeated(input.samples, static_cast<std::size_t>(input.spec.nchannels)));
        }
        // Exactly the input and the output.
        EXPECT_EQ(dir.entries().size(), 2u);  // no temporary file left
    }
}

TEST(ToolKeepsFileContents, DpxIsWrittenAtTenOrSixteenBitsWithTheInputDpxsHeader) {
    const TempDirectory dir;
    const auto dpxHeader = [](int bits) {
        // The returned lambda is called after dpxHeader has returned, so it has to hold the bit
        // depth by value.
        return [bits](OIIO::ImageSpec& s) {
            s.attribute("oiio:BitsPerSample", bits);
            s.attribute("dpx:Transfer", "Printing density");
            s.attribute("dpx:Colorimetric", "Printing density");
            s.attribute("dpx:FrameRate", 23.976f);
            // The first word carries the time as two decimal digits to a byte, so 0x01020304 is
            // read back as 01:02:03:04 below. The second holds the user bits, left at zero.
            const unsigned timeCode[2] = {0x01020304u, 0u};
            s.attribute("smpte:TimeCode", OIIO::TypeTimeCode, timeCode);
        };
    };
    writeFile(dir / "ten.dpx", {specOf(3, OIIO::TypeDesc::UINT16, dpxHeader(10))});
    writeFile(dir / "sixteen.dpx", {specOf(4, OIIO::TypeDesc::UINT16, dpxHeader(16))});
    writeFile(dir / "eight.png", {specOf(1, OIIO::TypeDesc::UINT8)});
    const struct {
        const char* input;
        // The PNG row has no DPX depth to carry over, so its 10 is what the tool chooses for an
        // 8-bit input.
        int bits;
        bool header;  // the input's DPX header kept
    } cases[] = {{"ten.dpx", 10, true}, {"sixteen.dpx", 16, true}, {"eight.png", 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> args{"render", dir / c.input, dir / "out.dpx"};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const RawImage<float> input = readAll(dir / c.input).at(0);
        const RawImage<float> output = readAll(dir / "out.dpx").at(0);
        const OIIO::ImageSpec& spec = output.spec;
        EXPECT_EQ(spec.format, OIIO::TypeDesc::UINT16);
        EXPECT_EQ(spec.get_int_attribute("oiio:BitsPerSample"), c.bits);
        EXPECT_EQ(spec.nchannels, input.spec.nchannels);
        // An 8-bit input's codes come back from 10 bits as they were.
        const auto codes = [&](std::vector<float> samples) {
            // Going through 10 bits shifts a value by at most half a 10-bit step, well under half
            // an 8-bit one, so rounding restores the code: 129 becomes 518 of 1023, which is
            // 129.12 of 255 and rounds to 129. DPX inputs keep their depth and are compared
            // exactly.
            if (!c.header)
                for (float& v : samples) v = std::round(v * 255.0f);
            return samples;
        };
        EXPECT_EQ(codes(output.samples),
                  codes(repeated(input.samples, static_cast<std::size_t>(input.spec.nchannels))));
        // For the PNG input the expected values are what the getters return for a missing
        // attribute: no time code or frame rate may be made up.
        EXPECT_EQ(spec.get_string_attribute("dpx:TimeCode"), c.header ? "01:02:03:04" : "");
        EXPECT_EQ(spec.get_float_attribute("dpx:FrameRate"), c.header ? 23.976f : 0.0f);
        // Compares the outcome of the test, not the text: without a DPX input the field may hold
        // anything but the input's value.
        for (const char* name : {"dpx:Transfer", "dpx:Colorimetric"})
            EXPECT_EQ(spec.get_string_attribute(name) == "Printing density", c.header) << name;
    }
}

// The name a DPX file's header records: its 100 bytes at byte 36, up to the first zero.
std::string dpxFileName(const std::filesystem::path& path) {
    const std::string field = contents(path).substr(36, 100);
    // If the field has no zero byte, find returns npos and the whole 100 bytes are the name.
    return field.substr(0, field.find('\0'));
}

// An image format may record the name under which its file was opened, and the tool writes under a
// temporary one. Searching all the bytes of each output catches such a name wherever a writer
// might put it. The inputs with two subimages cover the multi-part files too.
TEST(ToolKeepsFileContents, NoOutputNamesTheTemporaryFileItWasWrittenAs) {
    using OIIO::TypeDesc;
    const TempDirectory dir;
    writeFile(dir / "in.tif", {specOf(3, TypeDesc::UINT16)});
    writeFile(dir / "parts.tif", {specOf(3, TypeDesc::UINT8), specOf(1, TypeDesc::UINT8)});
    writeFile(dir / "parts.exr", {specOf(3, TypeDesc::HALF), specOf(1, TypeDesc::FLOAT)});
    // 98 bytes, then a character of two that the header's 99 bytes would split.
    const std::string longName = std::string(98, 'a') + "\u00e9.dpx";
    const struct {
        const char* input;
        std::string output;
        // Empty for the other formats, whose header is then not looked at. For the long name, 98
        // letters and a two-byte character need 100 bytes where 99 fit, so the character is
        // dropped whole and 98 letters remain.
        std::string dpxName;  // what a DPX header records
    } cases[] = {{"in.tif", "out.png", ""},
                 {"in.tif", "out.jpg", ""},
                 {"in.tif", "out.webp", ""},
                 {"in.tif", "out.tif", ""},
                 {"parts.tif", "out-parts.tif", ""},
                 {"in.tif", "out.exr", ""},
                 {"parts.exr", "out-parts.exr", ""},
                 {"in.tif", "out.dpx", "out.dpx"},
                 {"in.tif", longName, std::string(98, 'a')}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output);
        std::vector<std::string> args{"render", dir / c.input, dir / c.output};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string bytes = contents(dir / c.output);
        for (const char* temporary : {".parquell-", ".part", "/proc/self/"})
            EXPECT_EQ(bytes.find(temporary), std::string::npos) << temporary;
        if (!c.dpxName.empty()) {
            EXPECT_EQ(dpxFileName(dir / c.output), c.dpxName);
        }
    }
}

TEST(ToolKeepsFileContents, SourceDateEpochDatesTheOutputsThatWouldHaveTheTimeOfWriting) {
    using OIIO::TypeDesc;
    const TempDirectory dir;
    writeFile(dir / "undated.png", {specOf(3, TypeDesc::UINT8)});
    writeFile(dir / "dated.tif", {specOf(3, TypeDesc::UINT8, [](OIIO::ImageSpec& s) {
                  s.attribute("DateTime", "2001:02:03 04:05:06");
              })});
    ToolRunOptions options;
    // The time zone is nine hours ahead of UTC, so a tool that used local time would write
    // 2023:11:15 07:13:20 and fail the first two rows.
    options.environment = {"SOURCE_DATE_EPOCH=1700000000", "TZ=JST-9"};  // dated in UTC
    const struct {
        const char* input;
        const char* output;
        // The input without a date takes the time from the environment; the input with one keeps
        // its own, so the variable never replaces a date that the file holds.
        std::string dateTime;
    } cases[] = {{"undated.png", "out.tif", "2023:11:14 22:13:20"},
                 {"undated.png", "out.exr", "2023:11:14 22:13:20"},
                 {"dated.tif", "out.tif", "2001:02:03 04:05:06"},
                 {"dated.tif", "out.exr", "2001:02:03 04:05:06"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " to " + c.output);
        std::vector<std::string> args{"render", dir / c.input, dir / c.output};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end());
        const ToolRun run = runTool(args, options);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(readAll(dir / c.output).at(0).spec.get_string_attribute("DateTime"), c.dateTime);
    }
    // A fraction, a word, a sign without digits, a number too large for 64 bits and a negative
    // one: each is refused as a usage error that names the variable, before any output exists.
    for (const char* malformed : {"1.5", "yesterday", "-", "99999999999999999999", "-1"}) {
        SCOPED_TRACE(malformed);
        // Replaces the whole list, so the time zone set above no longer applies.
        options.environment = {std::string("SOURCE_DATE_EPOCH=") + malformed};
        std::vector<std::string> args{"render", dir / "undated.png", dir / "refused.tif"};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end());
        const ToolRun run = runTool(args, options);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("SOURCE_DATE_EPOCH"), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "refused.tif"));
    }
}

TEST(ToolKeepsFileContents, AutoOrientTilesTheImageAsShownAndWritesItUpright) {
    // A stored 3x2 grey picture, rows 10 20 30 and 40 50 60, as a viewer shows it in each
    // orientation (as ImageMagick's -auto-orient turns it).
    const std::vector<std::uint8_t> stored{10, 20, 30, 40, 50, 60};
    // Orientations 5 to 8 swap the sides, so their width is 2. For 6, a quarter turn clockwise,
    // the stored left column read upwards, 40 10, becomes the top row, followed by 50 20 and 60
    // 30.
    const struct {
        int orientation;
        int width;
        std::vector<std::uint8_t> shown;
    } cases[] = {
        {1, 3, {10, 20, 30, 40, 50, 60}}, {2, 3, {30, 20, 10, 60, 50, 40}},
        {3, 3, {60, 50, 40, 30, 20, 10}}, {4, 3, {40, 50, 60, 10, 20, 30}},
        {5, 2, {10, 40, 20, 50, 30, 60}}, {6, 2, {40, 10, 50, 20, 60, 30}},
        {7, 2, {60, 30, 50, 20, 40, 10}}, {8, 2, {30, 60, 20, 50, 10, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        const TempDirectory dir;
        const auto write = [&](const char* name, int width, const std::vector<std::uint8_t>& v,
                               int orientation) {
            auto out = OIIO::ImageOutput::create((dir / name).string());
            // Each picture has six pixels, so a width of 3 gives 2 rows and a width of 2 gives 3.
            OIIO::ImageSpec spec(width, 6 / width, 1, OIIO::TypeDesc::UINT8);
            spec.attribute("Orientation", orientation);
            spec.attribute("XResolution", 300.0f);
            spec.attribute("YResolution", 150.0f);
            spec.attribute("PixelAspectRatio", 0.5f);  // which TIFF's writer holds them to
            // A failing ASSERT here leaves only the lambda, not the test, which then fails further
            // on when the file is rendered.
            ASSERT_TRUE(out->open((dir / name).string(), spec) &&
                        out->write_image(OIIO::TypeDesc::UINT8, v.data()) && out->close());
        };
        write("stored.tif", 3, stored, c.orientation);
        // The same picture already turned by hand and marked upright: rendering it without the
        // option gives the expected pixels.
        write("upright.tif", c.width, c.shown, 1);
        const auto render = [&](const char* input, const char* output, bool autoOrient) {
            std::vector<std::string> args{"render", dir / input, dir / output, "--tiling",
                                          "checker-flip-h"};
            // Without --quiet, since the note about a turned image is part of what is checked.
            args.insert(args.end(), kExpansion.begin(), kExpansion.end() - 1);  // not quiet
            if (autoOrient) args.push_back("--auto-orient");
            return runTool(args);
        };
        const ToolRun oriented = render("stored.tif", "oriented.tif", true);
        ASSERT_EQ(oriented.status, 0) << oriented.err;
        EXPECT_EQ(oriented.err, "");
        ASSERT_EQ(render("upright.tif", "expected.tif", false).status, 0);
        const RawImage<float> output = readAll(dir / "oriented.tif").at(0);
        // The expansion adds a different amount on each side, so turning the picture after tiling,
        // not before, would put the added pixels on the wrong sides and fail here.
        EXPECT_EQ(output.samples, readAll(dir / "expected.tif").at(0).samples);
        // The pixels are already turned, so keeping the old value would make a viewer turn them a
        // second time.
        EXPECT_EQ(output.spec.get_int_attribute("Orientation"), 1);
        // A quarter turn also exchanges the two resolutions: the 300 that ran across the stored
        // picture runs down the upright one.
        const bool turned = c.width == 2;
        EXPECT_EQ(output.spec.get_float_attribute("XResolution"), turned ? 150.0f : 300.0f);
        EXPECT_EQ(output.spec.get_float_attribute("YResolution"), turned ? 300.0f : 150.0f);

        // Without the option, the stored image is tiled and the user is told so.
        const ToolRun kept = render("stored.tif", "kept.tif", false);
        ASSERT_EQ(kept.status, 0) << kept.err;
        // Position 0 means that the note has to open the output. For orientation 1 nothing is
        // turned, and npos means that it must not appear at all.
        EXPECT_EQ(kept.err.find("parquell render: note: " + cli::quotedPath(dir / "stored.tif") +
                                " is shown turned or flipped (Orientation " +
                                std::to_string(c.orientation) +
                                "): the sides and squares are those of the stored image; "
                                "--auto-orient tiles it as shown\n"),
                  c.orientation == 1 ? std::string::npos : 0)
            << kept.err;
        // The stored pixels were tiled as they are, so the output keeps the input's orientation
        // and is still shown turned the same way.
        EXPECT_EQ(readAll(dir / "kept.tif").at(0).spec.get_int_attribute("Orientation"),
                  c.orientation);
    }
}

// An Orientation that is none of 1 to 8 is taken as 1: tiled as stored, and under
// --auto-orient written as 1, with a note, where it was written back as it was.
TEST(ToolKeepsFileContents, AutoOrientWritesAnInvalidOrientationAsOne) {
    const TempDirectory dir;
    // One flat grey, as only the size, the orientation and the note are checked and not the
    // pixels.
    const std::vector<std::uint8_t> stored(8 * 8 * 3, 128);
    // The values next to the valid range on both sides, the largest in one byte and the largest in
    // the 16 bits of the EXIF field.
    for (const int orientation : {0, 9, 255, 65535}) {
        SCOPED_TRACE(orientation);
        auto out = OIIO::ImageOutput::create((dir / "in.jpg").string());
        OIIO::ImageSpec spec(8, 8, 3, OIIO::TypeDesc::UINT8);
        spec.attribute("Orientation", orientation);
        ASSERT_TRUE(out->open((dir / "in.jpg").string(), spec) &&
                    out->write_image(OIIO::TypeDesc::UINT8, stored.data()) && out->close());
        // Checks the setup: if the writer or the reader had corrected the value, the render below
        // would never meet an invalid one.
        ASSERT_EQ(readAll(dir / "in.jpg").at(0).spec.get_int_attribute("Orientation"), orientation);
        for (const char* output : {"out.jpg", "out.tif"}) {
            SCOPED_TRACE(output);
            const ToolRun run =
                runTool({"render", dir / "in.jpg", dir / output, "--right", "8", "--auto-orient"});
            ASSERT_EQ(run.status, 0) << run.err;
            EXPECT_NE(run.err.find("parquell render: note: " + cli::quotedPath(dir / "in.jpg") +
                                   " names Orientation " + std::to_string(orientation) +
                                   ", which is none of 1 to 8: it is tiled as stored and "
                                   "written as Orientation 1\n"),
                      std::string::npos)
                << run.err;
            const RawImage<float> written = readAll(dir / output).at(0);
            EXPECT_EQ(written.spec.width, 16);
            // The default of 1 also accepts an output without the attribute, which means the same.
            EXPECT_EQ(written.spec.get_int_attribute("Orientation", 1), 1);
        }
    }
}

TEST(ToolKeepsFileContents, WhatTiffCannotKeepOfTheInputIsSaid) {
    const TempDirectory dir;
    writeFile(dir / "layers.exr", {specOf(5, OIIO::TypeDesc::HALF, [](OIIO::ImageSpec& s) {
                  s.channelnames = names({"R", "G", "B", "A", "Z"});
              })});
    writeFile(dir / "rgba.exr", {specOf(4, OIIO::TypeDesc::HALF)});
    writeFile(dir / "grey.exr", {specOf(1, OIIO::TypeDesc::HALF, [](OIIO::ImageSpec& s) {
                  // One channel whose name is not the usual one for grey, so the name is lost in
                  // TIFF and has to be reported.
                  s.channelnames = names({"mask"});
              })});
    // CMYK inks, which TIFF knows by their names.
    writeFile(dir / "inks.tif", {specOf(4, OIIO::TypeDesc::UINT8, [](OIIO::ImageSpec& s) {
                  s.channelnames = names({"C", "M", "Y", "K"});
                  s.attribute("tiff:ColorSpace", "CMYK");
              })});
    // A fax-compressed scan, which TIFF's writer cannot compress so.
    writeFile(dir / "fax.tif", {specOf(1, OIIO::TypeDesc::UINT8, [](OIIO::ImageSpec& s) {
                  s.attribute("oiio:BitsPerSample", 1);
                  s.attribute("compression", "ccittrle");
              })});
    const std::string fax = cli::quotedPath(dir / "fax.tif");
    const struct {
        const char* input;
        std::vector<std::string> args;
        // The text between the first warning prefix and the last newline, both added by the check
        // below. The row that expects two warnings therefore holds the second one's prefix itself.
        std::string warnings;  // each line's text
        const char* compression;
        int bits;
    } cases[] = {
        {"layers.exr",
         {},
         "TIFF holds no channel names: the channels of " + cli::quotedPath(dir / "layers.exr") +
             " (R G B A Z) are kept in their order, unnamed",
         "zip",
         16},
        {"rgba.exr", {}, "", "zip", 16},
        {"inks.tif", {}, "", "zip", 8},
        {"grey.exr",
         {},
         "TIFF holds no channel names: the channels of " + cli::quotedPath(dir / "grey.exr") +
             " (mask) are kept in their order, unnamed",
         "zip",
         16},
        // 1-bit stays 1-bit, in its compression, while the tiles hold only black and white.
        {"fax.tif", {}, "", "ccittrle", 1},
        {"fax.tif", {"--depth", "16"}, "", "ccittrle", 1},
        {"fax.tif", {"--depth", "32"}, "", "ccittrle", 1},
        {"fax.tif",
         {"--blend", "50"},
         fax +
             " is 1-bit, but blending made grey values: it is written at 8 bits\n"
             "parquell render: warning: TIFF's writer cannot compress with ccittrle, as " +
             fax + " is: it is written with its default method",
         "zip",
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        std::vector<std::string> args{"render", dir / c.input, dir / "out.tif", "--expand", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // The whole error text is compared, so an unexpected extra warning fails the row just as a
        // missing one does.
        EXPECT_EQ(run.err,
                  c.warnings.empty() ? "" : "parquell render: warning: " + c.warnings + "\n");
        const OIIO::ImageSpec spec = readAll(dir / "out.tif").at(0).spec;
        EXPECT_EQ(spec.get_string_attribute("compression"), c.compression);
        // Together with the compression this shows that --depth, even at 32, leaves a 1-bit file
        // at 1 bit, and that only the grey values made by blending raise it to 8.
        EXPECT_EQ(spec.get_int_attribute("oiio:BitsPerSample"), c.bits);
    }
}

TEST(ToolKeepsFileContents, AnEightBitFileGoesToOpenExrAsHalfFloatsThatHoldEveryCode) {
    const TempDirectory dir;
    writeFile(dir / "eight.png", {specOf(4, OIIO::TypeDesc::UINT8)});
    // Without an expansion the output has the input's size, so the samples can be compared one for
    // one.
    const ToolRun run = runTool({"render", dir / "eight.png", dir / "out.exr", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<float> input = readAll(dir / "eight.png").at(0);
    const RawImage<float> output = readAll(dir / "out.exr").at(0);
    EXPECT_EQ(output.spec.format, OIIO::TypeDesc::HALF);
    ASSERT_EQ(output.samples.size(), input.samples.size());
    // Between 0.5 and 1 half floats lie 1/2048 apart and below that closer still, far finer than
    // the 1/255 between codes, so rounding gives each code back. The ASSERT stops at the first
    // difference and does not report hundreds.
    for (std::size_t i = 0; i < input.samples.size(); ++i)
        ASSERT_EQ(std::lround(output.samples[i] * 255.0f), std::lround(input.samples[i] * 255.0f))
            << i;
}

// TIFF holds half floats, which its writer takes only when asked by an attribute of its own,
// and tiles only whose sides are multiples of 16: an OpenEXR's 8 x 8 tiles become scanlines.
TEST(ToolKeepsFileContents, AHalfFloatFileGoesToTiffAsHalfFloatsAndOddTilesAsScanlines) {
    const TempDirectory dir;
    writeFile(dir / "tiled.exr", {specOf(3, OIIO::TypeDesc::HALF, [](OIIO::ImageSpec& s) {
                  s.tile_width = s.tile_height = 8;
              })});
    std::vector<std::string> args{"render", dir / "tiled.exr", dir / "out.tif"};
    args.insert(args.end(), kExpansion.begin(), kExpansion.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<float> input = readAll(dir / "tiled.exr").at(0);
    const RawImage<float> output = readAll(dir / "out.tif").at(0);
    EXPECT_EQ(output.spec.format, OIIO::TypeDesc::HALF);
    // Zero is how scanlines are reported.
    EXPECT_EQ(output.spec.tile_width, 0);
    // An exact comparison works because each sample is a multiple of 1/8 that half floats hold,
    // including those below 0 and above 1.
    EXPECT_EQ(output.samples, repeated(input.samples, 3));
}

// The header of an RGB display profile, with no tags: enough for TIFF and for libpng's writer.
std::vector<unsigned char> iccProfile() {
    // 128 bytes of header and then the tag count, which stays zero with the rest of the buffer.
    std::vector<unsigned char> profile(136, 0);
    const auto put = [&](std::size_t at, std::uint32_t v) {
        // Writes the highest byte first, as ICC profiles store numbers: 136 becomes 00 00 00 88 in
        // hexadecimal.
        for (std::size_t i = 0; i < 4; ++i)
            profile[at + i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    };
    // The profile's first field is its own length, so it has to match the size of the buffer. The
    // test of files that are not sRGB repeats the same 136 in its attribute type.
    put(0, 136);
    put(8, 0x02100000);   // version 2.1
    put(12, 0x6D6E7472);  // 'mntr'
    put(16, 0x52474220);  // 'RGB '
    put(20, 0x58595A20);  // 'XYZ '
    put(36, 0x61637370);  // 'acsp'
    put(68, 0x0000F6D6);  // the D50 illuminant
    put(72, 0x00010000);
    put(76, 0x0000D32D);
    return profile;
}

TEST(ToolKeepsFileContents, TheColourProfileIsKept) {
    const TempDirectory dir;
    const std::vector<unsigned char> profile = iccProfile();
    // An array type, so the profile is stored as one attribute of 136 bytes and its type gives the
    // length again when it is read back.
    const OIIO::TypeDesc bytes(OIIO::TypeDesc::UINT8, static_cast<int>(profile.size()));
    writeFile(dir / "icc.tif", {specOf(3, OIIO::TypeDesc::UINT8, [&](OIIO::ImageSpec& s) {
                  s.attribute("ICCProfile", bytes, profile.data());
              })});
    for (const char* output : {"out.tif", "out.png"})
        ASSERT_EQ(
            runTool({"render", dir / "icc.tif", dir / output, "--expand", "2", "--quiet"}).status,
            0)
            << output;
    const OIIO::ImageSpec tiff = readAll(dir / "out.tif").at(0).spec;
    const OIIO::ParamValue* kept = tiff.find_attribute("ICCProfile");
    // Fatal on failure, because the pointer is used on the next line.
    ASSERT_NE(kept, nullptr);
    const auto* data = static_cast<const unsigned char*>(kept->data());
    EXPECT_EQ(std::vector<unsigned char>(data, data + kept->type().size()), profile);
    // libpng refuses this minimal profile on reading, so the PNG is checked for its chunk.
    std::ifstream png(dir / "out.png", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(png), std::istreambuf_iterator<char>()};
    // A chunk's name stands in the file as plain letters. This shows that a profile was written
    // but does not compare its content.
    EXPECT_NE(file.find("iCCP"), std::string::npos);
}

TEST(ToolKeepsFileContents, AFileThatIsNotSrgbIsNotMarkedSrgb) {
    const TempDirectory dir;
    // EXIF's "uncalibrated", as cameras mark Adobe RGB; a profile that is not sRGB's.
    writeFile(dir / "adobe.jpg", {specOf(3, OIIO::TypeDesc::UINT8, [](OIIO::ImageSpec& s) {
                  s.attribute("Exif:ColorSpace", 0xFFFF);
              })});
    const std::vector<unsigned char> profile = iccProfile();
    writeFile(dir / "profiled.jpg", {specOf(3, OIIO::TypeDesc::UINT8, [&](OIIO::ImageSpec& s) {
                  s.attribute("ICCProfile", OIIO::TypeDesc(OIIO::TypeDesc::UINT8, 136),
                              profile.data());
              })});
    // The first input names a colour space that is not sRGB and the second only carries a profile,
    // so between them they cover a mark that has to be kept and one that must not be added.
    const struct {
        const char* input;
        const char* output;
        int colourSpace;  // EXIF's ColorSpace in the output; 0: none
    } cases[] = {
        {"adobe.jpg", "out.jpg", 0xFFFF},
        {"adobe.jpg", "out.tif", 0xFFFF},
        {"profiled.jpg", "out.jpg", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.input) + " -> " + c.output);
        const ToolRun run = runTool({"render", dir / c.input, dir / c.output, "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        const OIIO::ImageSpec spec = readAll(dir / c.output).at(0).spec;
        // The default of 0 stands for a missing attribute, so the profiled row fails if the output
        // names any colour space, including 1, which is sRGB's.
        EXPECT_EQ(spec.get_int_attribute("Exif:ColorSpace", 0), c.colourSpace);
    }
}

TEST(ToolKeepsFileContents, AJpegsXmpIsKeptAsItWas) {
    const TempDirectory dir;
    writeFile(dir / "plain.jpg", {specOf(3, OIIO::TypeDesc::UINT8)});
    // XMP of fields that OpenImageIO's reader does not know, put after the JFIF segment.
    const std::string packet =
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/"
        "22-rdf-syntax-ns#\"><rdf:Description xmlns:lr=\"http://ns.adobe.com/lightroom/1.0/\" "
        "lr:hierarchicalSubject=\"trips|coast\"/></rdf:RDF></x:xmpmeta>";
    // The identifier has 28 characters, and the count of 29 takes in the zero byte after them,
    // which has to separate it from the packet. Without the count the string would stop before
    // that zero.
    const std::string payload = std::string("http://ns.adobe.com/xap/1.0/", 29) + packet;
    // A JPEG segment's length counts its own two bytes but not the two of the marker before it.
    const std::size_t length = payload.size() + 2;
    // The marker of an APP1 segment, followed by the length with its high byte first.
    const std::string segment = std::string{'\xFF', '\xE1', static_cast<char>(length >> 8),
                                            static_cast<char>(length & 0xFF)} +
                                payload;
    std::string jpeg = contents(dir / "plain.jpg");
    // The file starts with a two-byte marker and then the JFIF segment's own marker, so that
    // segment's length is at bytes 4 and 5 and counts from byte 4. A length of 16 puts the end at
    // 20. The casts to unsigned char keep bytes above 127 from turning negative.
    const std::size_t jfifEnd = 4 + (std::size_t{static_cast<unsigned char>(jpeg[4])} << 8 |
                                     static_cast<unsigned char>(jpeg[5]));
    jpeg.insert(jfifEnd, segment);
    std::ofstream(dir / "xmp.jpg", std::ios::binary) << jpeg;

    const ToolRun run = runTool({"render", dir / "xmp.jpg", dir / "out.jpg", "--expand", "3"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string out = contents(dir / "out.jpg");
    // Looks for the whole segment with its marker and length, so the packet has to be carried over
    // byte for byte and not rebuilt from the fields that were understood.
    EXPECT_NE(out.find(segment), std::string::npos);
    // The first and the last place are the same, so there is just one XMP segment: the kept one
    // has not been joined by another from the writer.
    EXPECT_EQ(out.find("http://ns.adobe.com/xap/1.0/"), out.rfind("http://ns.adobe.com/xap/1.0/"));
    // The option --expand adds its amount on every side, so the width grows by twice 3.
    EXPECT_EQ(readAll(dir / "out.jpg").at(0).spec.width, kWidth + 6);
}

TEST(ToolKeepsFileContents, JpegAndWebpAreWrittenAtTheAskedQualityAndGreyWebpAsRgb) {
    const TempDirectory dir;
    writeFile(dir / "grey.png", {specOf(1, OIIO::TypeDesc::UINT8)});
    // Returns the size of the file, which stands for the quality in the comparisons below. It uses
    // EXPECT because a lambda that returns a value cannot hold an ASSERT.
    const auto render = [&](const char* output, std::vector<std::string> more) {
        std::vector<std::string> args{"render", dir / "grey.png", dir / output, "--quiet"};
        args.insert(args.end(), more.begin(), more.end());
        const ToolRun run = runTool(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return std::filesystem::file_size(dir / output);
    };
    EXPECT_LT(render("low.jpg", {"--quality", "5"}), render("high.jpg", {"--quality", "100"}));
    EXPECT_EQ(readAll(dir / "high.jpg").at(0).spec.nchannels, 1);
    // The second render gives no quality, so this also shows that the default is well above 5.
    EXPECT_LT(render("low.webp", {"--quality", "5"}), render("high.webp", {}));
    const RawImage<float> webp = readAll(dir / "high.webp").at(0);
    EXPECT_EQ(webp.spec.nchannels, 3);  // WebP holds no grey
}

TEST(ToolKeepsFileContents, ThePaletteOfAPngBecomesItsColours) {
    const TempDirectory dir;
    const std::filesystem::path palette = PARQUELL_CLI_FIXTURES "/palette.png";
    const RawImage<float> input = readAll(palette).at(0);
    // A condition on the fixture: the reader has already turned the palette into three colour
    // channels, which is what the output has to match.
    ASSERT_EQ(input.spec.nchannels, 3);
    const ToolRun run = runTool({"render", palette, dir / "out.png", "--expand", "4", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<float> output = readAll(dir / "out.png").at(0);
    EXPECT_EQ(output.spec.nchannels, 3);  // no alpha added
    EXPECT_EQ(output.spec.format, OIIO::TypeDesc::UINT8);
    EXPECT_EQ(output.spec.width, input.spec.width + 8);
}

// A half RGBA OpenEXR whose display window is kWidth x kHeight at the origin and whose data
// window is `data`; returns its samples as floats.
std::vector<float> writeWindowed(const std::filesystem::path& path, OIIO::ROI data) {
    auto out = OIIO::ImageOutput::create(path.string());
    OIIO::ImageSpec spec(data.width(), data.height(), 4, OIIO::TypeDesc::HALF);
    // The position and size of the spec are the data window and the full size is the display
    // window. The constructor makes both the same size, so the display window has to be set again
    // here; its origin stays at 0, 0.
    spec.x = data.xbegin;
    spec.y = data.ybegin;
    spec.full_width = kWidth;
    spec.full_height = kHeight;
    std::vector<float> samples(data.npixels() * 4);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = sampleFor(OIIO::TypeDesc::HALF, i / 4, i % 4);
    if (!out->open(path.string(), spec) ||
        !out->write_image(OIIO::TypeDesc::FLOAT, samples.data()) || !out->close())
        throw std::runtime_error(out->geterror());
    return samples;
}

// The display window as the frame shows it: the data window's samples where it covers the
// frame, transparent black elsewhere.
std::vector<float> asFrame(const std::vector<float>& samples, OIIO::ROI data) {
    std::vector<float> frame(kWidth * kHeight * 4, 0.0f);
    // Runs over the part the two windows share. If they do not overlap, the start is not below the
    // end (0 against -3 for rows -7 to -3), no sample is copied and the frame stays empty. With
    // data from column 5 and row 4, 8 wide, frame pixel (6, 5) is data pixel 1 * 8 + 1 = 9.
    for (int y = std::max(data.ybegin, 0); y < std::min(data.yend, kHeight); ++y)
        for (int x = std::max(data.xbegin, 0); x < std::min(data.xend, kWidth); ++x)
            for (int c = 0; c < 4; ++c)
                frame[static_cast<std::size_t>((y * kWidth + x) * 4 + c)] =
                    samples[static_cast<std::size_t>(
                        ((y - data.ybegin) * data.width() + x - data.xbegin) * 4 + c)];
    return frame;
}

TEST(ToolKeepsFileContents, TheDisplayWindowIsTiledAndBothWindowsCoverTheEnlargedFrame) {
    // A region gives its columns first and then its rows, each with an end that is not included.
    // Overscan from -2 to 23 and -1 to 20 is therefore 25x21, the size its warning names.
    const struct {
        const char* what;
        OIIO::ROI data;
        const char* warning;  // about the data left out; empty: none
    } cases[] = {
        {"a region inside the frame", OIIO::ROI(5, 13, 4, 10), ""},
        {"overscan around the frame", OIIO::ROI(-2, kWidth + 3, -1, kHeight + 2), "all 25x21"},
        {"data apart from the frame", OIIO::ROI(100, 104, -7, -3), "all 4x4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TempDirectory dir;
        const std::vector<float> samples = writeWindowed(dir / "in.exr", c.data);
        std::vector<std::string> args{"render", dir / "in.exr", dir / "out.exr"};
        args.insert(args.end(), kExpansion.begin(), kExpansion.end() - 1);  // not quiet
        const ToolRun run = runTool(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Built in full and compared as a whole, so a row without a warning also proves that
        // nothing else was printed.
        const std::string warning =
            *c.warning == '\0'
                ? ""
                : "parquell render: warning: " + cli::quotedPath(dir / "in.exr") +
                      " has data outside its 20x18 display window (overscan), which the tiles "
                      "leave out: --window data tiles " +
                      c.warning + " of its data window\n";
        EXPECT_EQ(run.err, warning);
        const RawImage<float> output = readAll(dir / "out.exr").at(0);
        const OIIO::ImageSpec& spec = output.spec;
        // The origin moves left by 2 and up by 3, so the frame's own pixels keep their
        // coordinates. The data window covers the whole enlarged frame even where the input's data
        // filled only a part of it.
        EXPECT_EQ(OIIO::ROI(spec.x, spec.x + spec.width, spec.y, spec.y + spec.height),
                  OIIO::ROI(-2, kWidth + 1, -3, kHeight));
        EXPECT_EQ(OIIO::ROI(spec.full_x, spec.full_x + spec.full_width, spec.full_y,
                            spec.full_y + spec.full_height),
                  OIIO::ROI(-2, kWidth + 1, -3, kHeight));
        // The tile is the whole frame with its transparent parts, not just the region that holds
        // data.
        EXPECT_EQ(output.samples, repeated(asFrame(samples, c.data), 4));
    }
}

TEST(ToolKeepsFileContents, TheDataWindowIsTiledOnAskingAndBothWindowsGrowWithTheExpansion) {
    const TempDirectory dir;
    writeFile(dir / "window.exr", {specOf(4, OIIO::TypeDesc::HALF, [](OIIO::ImageSpec& s) {
                  s.x = 100;
                  s.y = -7;
              })});
    // The display window as written: 20x18 at the origin; the data window at (100, -7).
    std::vector<std::string> args{"render", dir / "window.exr", dir / "out.exr", "--window",
                                  "data"};
    args.insert(args.end(), kExpansion.begin(), kExpansion.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const RawImage<float> output = readAll(dir / "out.exr").at(0);
    const OIIO::ImageSpec& spec = output.spec;
    // Both windows move by the same amounts: the data window from (100, -7) to (98, -10) and the
    // display window from (0, 0) to (-2, -3). Their distance from each other stays as it was.
    EXPECT_EQ(spec.x, 98);
    EXPECT_EQ(spec.y, -10);
    EXPECT_EQ(spec.full_x, -2);
    EXPECT_EQ(spec.full_y, -3);
    EXPECT_EQ(spec.full_width, kOutWidth);
    EXPECT_EQ(spec.full_height, kOutHeight);
    EXPECT_EQ(output.samples, repeated(readAll(dir / "window.exr").at(0).samples, 4));
}

TEST(ToolKeepsFileContents, EverySubimageIsRenderedAndKept) {
    const TempDirectory dir;
    const auto part = [](const char* name, int channels) {
        return specOf(channels, OIIO::TypeDesc::HALF,
                      [name](OIIO::ImageSpec& s) { s.attribute("name", name); });
    };
    // The parts have different channel counts, so each has to be rendered by its own description
    // and not by the first one's.
    writeFile(dir / "parts.exr", {part("beauty", 4), part("mask", 1)});
    const std::vector<RawImage<float>> input = readAll(dir / "parts.exr");
    std::vector<std::string> args{"render", dir / "parts.exr", dir / "out.exr"};
    args.insert(args.end(), kExpansion.begin(), kExpansion.end());
    const ToolRun run = runTool(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<RawImage<float>> output = readAll(dir / "out.exr");
    ASSERT_EQ(output.size(), 2u);
    for (std::size_t s = 0; s < 2; ++s) {
        EXPECT_EQ(output[s].spec.get_string_attribute("name"),
                  input[s].spec.get_string_attribute("name"));
        EXPECT_EQ(output[s].spec.channelnames, input[s].spec.channelnames);
        // The generated samples start at a different pixel in each part, so parts written in the
        // wrong order would also fail here.
        EXPECT_EQ(output[s].samples,
                  repeated(input[s].samples, static_cast<std::size_t>(input[s].spec.nchannels)));
    }
}

// The output is 23 x 21 pixels: its last column and row of tiles are partial.
TEST(ToolKeepsFileContents, ATiledOutputIsTheSameBytesFromRunToRun) {
    using TypeDesc = OIIO::TypeDesc;
    // Returns a function for specOf that holds the side and the compression by value, as it is
    // called after this lambda has returned.
    const auto tiled = [](int side, const char* compression) {
        return [side, compression](OIIO::ImageSpec& s) {
            s.tile_width = s.tile_height = side;
            s.attribute("compression", compression);
        };
    };
    struct Case {
        const char* input;
        const char* output;
        std::vector<OIIO::ImageSpec> subimages;
    };
    const Case cases[] = {
        {"plain.tif", "out.tif", {specOf(3, TypeDesc::UINT16, tiled(16, "none"))}},
        {"parts.tif",
         "out.tif",
         {specOf(4, TypeDesc::UINT8, tiled(32, "zip")),
          specOf(1, TypeDesc::UINT8, tiled(32, "zip"))}},
        {"tiled.exr", "out.exr", {specOf(4, TypeDesc::HALF, tiled(8, "zip"))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TempDirectory dir;
        writeFile(dir / c.input, c.subimages);
        const std::vector<RawImage<float>> input = readAll(dir / c.input);
        // The allocator fills what it hands out with another byte each run (0xfe, 0x3f: as
        // floats, nothing and 0.75), as a busy heap differs from run to run: padding taken
        // from unset memory shows.
        std::string first;
        // With glibc, allocated memory is filled with the complement of this value's low byte, so
        // 1 gives 0xfe and 192 gives 0x3f. Where the variable has no effect, the test still
        // compares two ordinary runs.
        for (const char* fill : {"MALLOC_PERTURB_=1", "MALLOC_PERTURB_=192"}) {
            std::vector<std::string> args{"render", dir / c.input, dir / c.output};
            args.insert(args.end(), kExpansion.begin(), kExpansion.end());
            ToolRunOptions options;
            options.environment = {fill};
            const ToolRun run = runTool(args, options);
            ASSERT_EQ(run.status, 0) << run.err;
            // Only the first run is stored. The second writes over the same file, so after the
            // loop the file holds the second run's bytes.
            if (first.empty()) first = contents(dir / c.output);
        }
        // A plain truth test, so that a failure does not print two binary files.
        EXPECT_TRUE(contents(dir / c.output) == first) << "the runs wrote different bytes";
        const std::vector<RawImage<float>> output = readAll(dir / c.output);
        ASSERT_EQ(output.size(), input.size());
        for (std::size_t s = 0; s < input.size(); ++s) {
            // Shows that the outputs really are tiled, without which there would be no padding to
            // compare.
            EXPECT_EQ(output[s].spec.tile_width, c.subimages[s].tile_width);
            // The input's time carries over: no clock differs between the runs.
            EXPECT_EQ(output[s].spec.get_string_attribute("DateTime"),
                      input[s].spec.get_string_attribute("DateTime"));
            EXPECT_EQ(
                output[s].samples,
                repeated(input[s].samples, static_cast<std::size_t>(input[s].spec.nchannels)));
        }
    }
}

TEST(ToolKeepsFileContents, OnlyTheFullResolutionLevelOfAMipMapIsRenderedAndThatIsSaid) {
    const TempDirectory dir;
    const std::filesystem::path path = dir / "mip.exr";
    {
        auto out = OIIO::ImageOutput::create(path.string());
        OIIO::ImageSpec spec(8, 8, 3, OIIO::TypeDesc::HALF);
        spec.tile_width = spec.tile_height = 4;
        spec.attribute("textureformat", "Plain Texture");  // with MIP levels
        // Two flat values that half floats hold exactly. As they differ, any pixel taken from the
        // smaller level would show in the output.
        const std::vector<float> full(8 * 8 * 3, 0.25f);
        const std::vector<float> half(4 * 4 * 3, 0.75f);
        ASSERT_TRUE(out->open(path.string(), spec));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, full.data()));
        // The full size shrinks along with the level; otherwise the small level would claim to be
        // a part of an 8 x 8 image.
        spec.width = spec.height = spec.full_width = spec.full_height = 4;
        // A level is added by opening the same output again, after the samples of the level before
        // it are written.
        ASSERT_TRUE(out->open(path.string(), spec, OIIO::ImageOutput::AppendMIPLevel))
            << out->geterror();
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::FLOAT, half.data()));
        ASSERT_TRUE(out->close());
    }
    const ToolRun run = runTool({"render", path, dir / "out.exr", "--expand", "1", "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The warning is expected although --quiet is given: leaving out part of the input has to be
    // said in any case.
    EXPECT_NE(run.err.find("warning: " + cli::quotedPath(path) +
                           " holds MIP levels: only the full-resolution level"),
              std::string::npos)
        << run.err;
    const std::vector<RawImage<float>> output = readAll(dir / "out.exr");
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0].spec.width, 10);
    // The level is one flat value, so the enlarged image of 10 x 10 pixels holds that value
    // everywhere, whatever the tiling.
    EXPECT_EQ(output[0].samples, std::vector<float>(10 * 10 * 3, 0.25f));
    auto written = OIIO::ImageInput::open((dir / "out.exr").string());
    ASSERT_TRUE(written);
    EXPECT_FALSE(written->seek_subimage(0, 1));  // a plain image, no levels claimed
}

TEST(ToolKeepsFileContents, WhatTheOutputCannotHoldIsRefusedOrReported) {
    const TempDirectory dir;
    writeFile(dir / "parts.exr",
              {specOf(4, OIIO::TypeDesc::HALF), specOf(4, OIIO::TypeDesc::HALF)});
    writeFile(dir / "depth.exr", {specOf(5, OIIO::TypeDesc::FLOAT, [](OIIO::ImageSpec& s) {
                  s.channelnames = names({"R", "G", "B", "A", "Z"});
              })});
    writeFile(dir / "float.tif", {specOf(3, OIIO::TypeDesc::FLOAT)});
    writeFile(dir / "anim.gif",
              {specOf(4, OIIO::TypeDesc::UINT8), specOf(4, OIIO::TypeDesc::UINT8)});
    writeFile(dir / "rgba.png", {specOf(4, OIIO::TypeDesc::UINT8)});
    std::filesystem::copy_file(PARQUELL_CLI_FIXTURES "/animated.png", dir / "anim.png");
    // Each refusal below has to leave the directory as listed here. The JPEG render comes after
    // the loop because it succeeds and adds a file.
    const std::vector<std::string> before = dir.entries();
    struct Refusal {
        const char* input;
        const char* output;
        const char* message;
    };
    const Refusal refusals[] = {
        {"parts.exr", "out.png", "holds 2 subimages, which PNG cannot hold"},
        {"depth.exr", "out.png", "has 5 channels (R G B A Z), more than colour and alpha"},
        {"float.tif", "out.png", "is 32-bit float, which PNG cannot hold without loss"},
        {"float.tif", "out.jpg", "is 32-bit float, which JPEG cannot hold without loss"},
        {"float.tif", "out.dpx", "is 32-bit float, which DPX cannot hold without loss"},
        {"anim.gif", "out.png", "is a movie"},
        {"anim.png", "out.png", "is a movie"},  // libpng would read its first frame alone
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.input);
        const ToolRun run = runTool({"render", dir / r.input, dir / r.output, "--quiet"});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(r.message), std::string::npos) << run.err;
        // One newline means one line: the refusal is not accompanied by messages from a library.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(dir.entries(), before);
    }
    // Unlike the refusals above, a JPEG without the input's alpha is still written, with status 0
    // and three channels, and the loss is reported even under --quiet.
    const ToolRun jpeg = runTool({"render", dir / "rgba.png", dir / "out.jpg", "--quiet"});
    ASSERT_EQ(jpeg.status, 0) << jpeg.err;
    EXPECT_NE(jpeg.err.find("warning: JPEG holds no alpha"), std::string::npos) << jpeg.err;
    EXPECT_EQ(readAll(dir / "out.jpg").at(0).spec.nchannels, 3);
}

// --part renders one part of a file of several, by its name or its number from 0, into a
// format that holds one; a part the file lacks is refused with what it holds.
TEST(ToolKeepsFileContents, OnePartOfAFileOfSeveralIsPickedByNameOrNumber) {
    const TempDirectory dir;
    const auto named = [](const char* name) {
        return specOf(4, OIIO::TypeDesc::HALF,
                      [name](OIIO::ImageSpec& s) { s.attribute("name", name); });
    };
    // Keeps the samples as generated, to be compared directly with the output. That works here
    // because the values are exact in half floats and the channels are the usual four.
    const std::vector<std::vector<float>> parts =
        writeFile(dir / "parts.exr", {named("beauty"), named("diffuse"), named("specular")});
    // One part chosen by name and two by number, counted from 0. The parts differ in their
    // samples, so picking the wrong one fails.
    for (const auto& [choice, index] : {std::pair{"diffuse", 1}, {"2", 2}, {"0", 0}}) {
        SCOPED_TRACE(choice);
        // The same expansion as in kExpansion, spelled out, so repeated applies to the result.
        const ToolRun run = runTool({"render", dir / "parts.exr", dir / "out.exr", "--part", choice,
                                     "--left", "2", "--right", "1", "--up", "3", "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<RawImage<float>> written = readAll(dir / "out.exr");
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].samples, repeated(parts[static_cast<std::size_t>(index)], 4));
    }
    // PNG holds neither several subimages nor half floats, so this succeeds only because one part
    // is picked and a 16-bit depth is asked for.
    const ToolRun png = runTool({"render", dir / "parts.exr", dir / "out.png", "--part", "specular",
                                 "--out-depth", "16", "--quiet"});
    ASSERT_EQ(png.status, 0) << png.err;
    EXPECT_EQ(readAll(dir / "out.png").size(), 1u);

    const std::string file = cli::quotedPath(dir / "parts.exr");
    // A name that does not occur, the number just past the last part, and a negative number, which
    // is taken as a choice that does not exist and not as counting from the end.
    for (const char* missing : {"normals", "3", "-1"}) {
        const ToolRun run =
            runTool({"render", dir / "parts.exr", dir / "none.exr", "--part", missing});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "parquell render: " + file + " holds no part '" + missing +
                               "': it holds 3 parts, 0 to 2, named beauty, diffuse, specular\n");
    }
    // In a sequence every frame's part is looked for before the first frame renders.
    std::filesystem::copy_file(dir / "parts.exr", dir / "f1.exr");
    writeFile(dir / "f2.exr", {named("beauty")});
    const ToolRun sequence = runTool({"render", dir / "f#.exr", dir / "o#.exr", "--frames", "1-2",
                                      "--part", "diffuse", "--jobs", "1"});
    EXPECT_EQ(sequence.status, 1);
    EXPECT_EQ(sequence.err, "parquell render: frame 2: " + cli::quotedPath(dir / "f2.exr") +
                                " holds no part 'diffuse': it holds 1 part, 0, named beauty\n");
    // Frame 1 does have the part, so its output would exist if the frames were checked only as
    // their turn came.
    EXPECT_FALSE(std::filesystem::exists(dir / "o1.exr"));

    const ToolRun whole = runTool({"render", dir / "parts.exr", dir / "none.png"});
    EXPECT_EQ(whole.status, 1);
    // Without a choice the file is refused for PNG as before, and the message points to the option
    // that would help.
    EXPECT_NE(whole.err.find("or pick one with --part NAME|N"), std::string::npos) << whole.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST(ToolKeepsFileContents, ASixteenBitInputIntoALossyFormatIsWrittenAtItsEightBits) {
    const TempDirectory dir;
    writeFile(dir / "deep.png", {specOf(3, OIIO::TypeDesc::UINT16)});
    for (const auto& [output, format] : {std::pair{"out.jpg", "JPEG"}, {"out.webp", "WebP"}}) {
        SCOPED_TRACE(output);
        // Going from 16 to 8 bits succeeds with a warning, whereas the 32-bit float input in the
        // refusals above is turned down for JPEG.
        const ToolRun run = runTool({"render", dir / "deep.png", dir / output, "--quiet"});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(
            run.err.find("warning: " + std::string(format) + " holds 8-bit samples: the 16-bit " +
                         cli::quotedPath(dir / "deep.png") + " is written at 8-bit"),
            std::string::npos)
            << run.err;
        EXPECT_EQ(readAll(dir / output).at(0).spec.format, OIIO::TypeDesc::UINT8);
    }
}

}  // namespace
