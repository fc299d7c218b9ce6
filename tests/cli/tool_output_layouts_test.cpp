// Every output format against every layout of channels an input can have, at each depth the
// format holds: the tool writes a file that reads back whole, or refuses the combination with
// a message before its writer opens (no writer's assertion, nothing left behind).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "temp_directory.h"
#include "test_images.h"
#include "tool_runner.h"

namespace {

struct Layout {
    const char* name;
    std::vector<std::string> channels;
    int alpha;
};

const Layout kLayouts[] = {
    {"grey", {"Y"}, -1},
    {"grey and alpha", {"Y", "A"}, 1},
    {"RGB", {"R", "G", "B"}, -1},
    {"RGBA", {"R", "G", "B", "A"}, 3},
    {"RGBA and depth", {"R", "G", "B", "A", "Z"}, 3},
    {"two unnamed", {"U", "V"}, -1},
};

// Names the layout in the test's name and in failures.
void PrintTo(const Layout& layout, std::ostream* os) { *os << layout.name; }

struct Input {
    const char* extension;
    OIIO::TypeDesc type;
};

const Input kInputs[] = {{".tif", OIIO::TypeDesc::UINT8},
                         {".tif", OIIO::TypeDesc::UINT16},
                         {".exr", OIIO::TypeDesc::HALF},
                         {".exr", OIIO::TypeDesc::FLOAT}};

const char* const kOutputs[] = {".png", ".jpg", ".webp", ".tif", ".dpx", ".exr"};

class ToolOutputLayouts : public ::testing::TestWithParam<Layout> {};

// Each layout at each input depth into each format, at the depth it takes from the input.
TEST_P(ToolOutputLayouts, EveryFormatWritesTheLayoutWholeOrRefusesItByName) {
    const TempDirectory dir;
    const Layout& layout = GetParam();
    for (const Input& input : kInputs) {
        const std::filesystem::path in =
            dir / (std::string("in-") + input.type.c_str() + input.extension);
        OIIO::ImageSpec spec(5, 3, static_cast<int>(layout.channels.size()), input.type);
        spec.channelnames = layout.channels;
        spec.alpha_channel = layout.alpha;
        writeSubimages(in, {spec}, 5, 3, [](const OIIO::ImageSpec&, std::size_t, std::size_t i) {
            return static_cast<float>(i % 7) / 8.0f;
        });
        for (const char* extension : kOutputs) {
            SCOPED_TRACE(std::string(input.type.c_str()) + " to " + extension);
            const std::filesystem::path outputs = dir / "out";
            std::filesystem::create_directory(outputs);
            const std::filesystem::path out = outputs / (std::string("out") + extension);
            const ToolRun run = runTool({"render", in, out, "--right", "2", "--quiet"});
            EXPECT_EQ(run.signal, 0) << run.err;
            if (run.status == 0) {
                EXPECT_EQ(entriesOf(outputs), std::vector<std::string>{out.filename()});
                EXPECT_NO_THROW(readRaw<float>(out));
            } else {
                EXPECT_TRUE(run.status == 1 || run.status == 2) << run.status;
                EXPECT_EQ(run.err.rfind("parquell render: ", 0), 0u) << run.err;
                EXPECT_EQ(entriesOf(outputs), std::vector<std::string>{}) << run.err;
            }
            std::filesystem::remove_all(outputs);
        }
        std::filesystem::remove(in);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ToolOutputLayouts, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                             std::string name;
                             for (const char c : std::string(param.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
                             return name;
                         });

// DPX writes grey, RGB and RGBA: grey with alpha, on which its writer stopped the tool in an
// assertion and left its temporary file, is refused from the input's header.
TEST(ToolOutputLayoutRefusals, GreyWithAlphaIsRefusedForDpx) {
    const TempDirectory dir;
    OIIO::ImageSpec spec(4, 2, 2, OIIO::TypeDesc::UINT16);
    spec.channelnames = {"Y", "A"};
    spec.alpha_channel = 1;
    writeSubimages(dir / "grey.png", {spec}, 4, 2,
                   [](const OIIO::ImageSpec&, std::size_t, std::size_t) { return 0.5f; });
    const ToolRun run = runTool({"render", dir / "grey.png", dir / "out.dpx"});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "parquell render: '" + (dir / "grey.png").string() +
                           "' is grey with alpha, which DPX cannot hold (it holds grey, RGB and "
                           "RGBA): write PNG, TIFF or OpenEXR to keep it\n");
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"grey.png"});
}

}  // namespace
