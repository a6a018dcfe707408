// A contact sheet of the generated models, rendered in software:
//   assetgen_preview DATA_DIR OUT.png [--hulls]
// Each model is shown from the front-left and from the back-right, with its
// name, triangle count and size. With --hulls the collision hulls are drawn
// over the models in translucent magenta.
#include <cstring>
#include <iostream>
#include <sstream>

#include "AssetGen.h"
#include "Rasterizer.h"
#include "Text.h"

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::cout << "usage: assetgen_preview DATA_DIR OUT.png [--hulls]" << std::endl;
        return 2;
    }
    std::string data = argv[1];
    bool hulls = argc > 3 && std::strcmp(argv[3], "--hulls") == 0;
    Font font(std::string(ASSETGEN_DEFAULT_FONT_DIR) + "/LiberationSans-Regular.ttf");

    std::vector<assetgen::ModelFile> files = assetgen::modelFiles();
    // The bus body (the first model) gets a row of its own, larger; the
    // others two views each, two models to a row.
    const int cell = 300, columns = 4, busRow = 450, insideRow = 450;
    int rows = static_cast<int>(files.size()) / 2;
    Image sheet(cell * columns, busRow + insideRow + cell * rows, glm::vec4(0.55f, 0.60f, 0.66f, 1.0f));
    int failures = 0;
    for (size_t i = 0; i < files.size(); ++i)
    {
        const assetgen::ModelFile& f = files[i];
        preview::LoadedModel model = preview::loadModel(data + "/" + f.path, data + "/" + f.textureDir);
        bool big = i == 0;
        int w = big ? 2 * cell : cell, h = big ? busRow : cell;
        int cx = big ? 0 : static_cast<int>((i - 1) % 2) * 2 * cell;
        int cy = big ? 0 : busRow + insideRow + static_cast<int>((i - 1) / 2) * cell;
        std::ostringstream label;
        if (!model.ok || model.triangles.empty())
        {
            label << f.path << ": " << (model.ok ? "no triangles" : model.error);
            ++failures;
        }
        else
        {
            for (int view = 0; view < 2; ++view)
            {
                Image tile(w, h, glm::vec4(0.55f + 0.05f * static_cast<float>(view), 0.60f, 0.66f, 1.0f));
                float yaw = view == 0 ? -0.7f : 2.5f;
                preview::render(model, tile, yaw, 0.35f, big ? 1.3f : 1.0f, hulls);
                sheet.paste(tile, static_cast<float>(cx + view * w), static_cast<float>(cy));
            }
            if (big)
            {
                // From the driver's seat forwards, and down the aisle to the back.
                Image front(2 * cell, insideRow, glm::vec4(0.62f, 0.74f, 0.88f, 1.0f)), back(2 * cell, insideRow, glm::vec4(0.62f, 0.74f, 0.88f, 1.0f));
                preview::renderFrom(model, front, {0.68f, 1.95f, 4.7f}, {0.3f, 1.5f, 9.0f}, 1.1f, 0.05f, hulls);
                preview::renderFrom(model, back, {-0.2f, 1.8f, 4.2f}, {0.0f, 1.3f, -6.0f}, 1.0f, 0.05f, hulls);
                sheet.paste(front, 0.0f, static_cast<float>(busRow));
                sheet.paste(back, static_cast<float>(2 * cell), static_cast<float>(busRow));
            }
            glm::vec3 size = model.max - model.min;
            label << f.path << "  " << model.triangles.size() << " tris, hull " << model.hull.size() << ", "
                  << size.x << " x " << size.y << " x " << size.z << " m";
        }
        font.draw(sheet, label.str(), static_cast<float>(cx + 6), static_cast<float>(cy + 16), 14.0f,
                  glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    sheet.savePng(argv[2], 3);
    std::cout << argv[2] << ": " << files.size() << " models, " << failures << " failed" << std::endl;
    return failures == 0 ? 0 : 1;
}
