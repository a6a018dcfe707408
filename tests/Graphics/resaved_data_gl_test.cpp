// The default data set's images saved again as image editors save them
// (ImageMagick here): PNG interlaced, BMP with the 124-byte V5 header. Each
// must still load as itself, and the sky as six faces.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Graphics/CheckImage.h"
#include "Graphics/LoadTexture.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace
{

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string quoted(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

TEST(ResavedData, EveryImageOfTheDefaultDataLoadsAfterAnEditorSavedIt)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    const fs::path data = LINDORA_DATA_BUILD_DIR;
    ASSERT_TRUE(fs::is_directory(data)) << data << " is not there: the build assembles it";
    TempDir dir;
    // Two argument lists for xargs, which converts them two at a time:
    // "convert in.png -interlace PNG out.png" and "convert in.bmp BMP:out.bmp"
    // (ImageMagick writes a BMP with the V5 header).
    std::vector<std::string> images;
    std::ofstream pngs(dir.path() + "/pngs.txt");
    std::ofstream bmps(dir.path() + "/bmps.txt");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(data))
    {
        const std::string relative = fs::relative(entry.path(), data).generic_string();
        const std::string extension = entry.path().extension().string();
        // rfind with position 0 matches only at the start of the path, so just the top-level
        // output folder is left out. The extension test is case-sensitive.
        if (!entry.is_regular_file() || relative.rfind("output/", 0) == 0 || (extension != ".png" && extension != ".bmp"))
            continue;
        fs::create_directories(fs::path(dir.path()) / fs::path(relative).parent_path());
        images.push_back(relative);
        const std::string out = dir.path() + "/" + relative;
        // Each picture adds four arguments here or two below, matching -n 4 and -n 2 of the xargs
        // calls; the numbers must change together. Zero bytes as separators keep paths with spaces
        // in one piece.
        if (extension == ".png")
            pngs << entry.path().string() << '\0' << "-interlace" << '\0' << "PNG" << '\0' << out << '\0';
        else
            bmps << entry.path().string() << '\0' << "BMP:" + out << '\0';
    }
    // xargs reads these files by name, so what is still buffered has to be written out first.
    pngs.close();
    bmps.close();
    ASSERT_GT(images.size(), 20u);
    // xargs exits with a nonzero status if any convert fails, so a broken conversion stops the
    // test here.
    ASSERT_EQ(std::system(("xargs -0 -n 4 -P 2 convert < " + quoted(dir.path() + "/pngs.txt")).c_str()), 0);
    ASSERT_EQ(std::system(("xargs -0 -n 2 -P 2 convert < " + quoted(dir.path() + "/bmps.txt")).c_str()), 0);

    // From here on relative names mean the converted copies. data has to be an absolute path,
    // since the originals are still read through it.
    ScopedWorkingDirectory inCopy(dir.path());
    for (const std::string& image : images)
    {
        ImageInfo original;
        std::string reason;
        ASSERT_TRUE(checkImageFile((data / image).string(), original, reason)) << image << ": " << reason;
        ::testing::internal::CaptureStdout();
        std::unique_ptr<RTexture2D> texture(loadTexture(image.c_str(), true));
        const std::string log = ::testing::internal::GetCapturedStdout();
        // The expected size comes from the original file, the texture from its converted copy.
        EXPECT_EQ(texture->getSize(), glm::uvec2(original.width, original.height)) << image << ":\n" << log;
        EXPECT_EQ(log.find("refused"), std::string::npos) << log;
    }
    const char* faces[6] = {"Skybox/rt.bmp", "Skybox/lt.bmp", "Skybox/up.bmp",
                            "Skybox/dn.bmp", "Skybox/ft.bmp", "Skybox/bk.bmp"};
    ::testing::internal::CaptureStdout();
    // The working directory is still the copies' folder, so the six faces are the converted files
    // too.
    std::unique_ptr<RTextureCubeMap> sky(loadTextureCubeMap(faces, true));
    const std::string log = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(sky, nullptr) << log;
    EXPECT_EQ(log.find("placeholder"), std::string::npos) << log;
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}
