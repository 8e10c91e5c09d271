// The art generator: writes every palette, the small font and every
// picture of the game through the game's own writers into a data
// directory, then compiles the large font and draws the program's icons.
// With --contact-sheet it draws review sheets of the finished game tree
// instead, and with --contrast it reports how well the actors stand out
// from each level's flames.
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>

#include "art.hpp"
#include "contrast.hpp"
#include "foundation/diskfile.hpp"
#include "foundation/general.hpp"
#include "glyphs.hpp"
#include "graphics/makespri.hpp"
#include "graphics/sprite.hpp"
#include "icons.hpp"
#include "palettes.hpp"
#include "sheet.hpp"

namespace fs = std::filesystem;

namespace {

bool makeTree(const fs::path& root)
{
    // Passing ec keeps create_directories from throwing. Its value is not read; the result comes
    // from looking for one directory in each picture tree, so a tree that already exists counts as
    // success.
    std::error_code ec;
    for (const char* dir : {"palettes", "resource"}) fs::create_directories(root / dir, ec);
    for (const char* tree : {"sprites", "sprpool"})
        for (const char* sub : {"sprfiles", "sstfiles", "frafiles", "anmfiles", "astfiles", "pcxfiles"})
            fs::create_directories(root / tree / sub, ec);
    return fs::is_directory(root / "sprpool" / "sprfiles") && fs::is_directory(root / "sprites" / "sprfiles");
}

bool writeFont(const char* name, const std::vector<unsigned char>& bytes)
{
    DiskFile file;
    // Empty bytes are how labelFontBytes reports a shape it cannot set. They are refused before
    // the file is opened.
    if (bytes.empty() || !file.open(RESOURCE_PATH + String(name), accessWrite)) return false;
    for (unsigned char b : bytes) file.write(b);
    file.close();
    return true;
}

int generate(const fs::path& root)
{
    if (!makeTree(root)) {
        std::cerr << "assetgen: cannot create the data tree in " << root << "\n";
        return 1;
    }
    // The palette, font and sprite writers below are given names without the root, so the working
    // directory has to be the data tree first.
    fs::current_path(root);
    bool ok = true;
    // The call stands before `&& ok` so that it still runs after an earlier failure: the remaining
    // files are written, and the error is reported once at the end.
    for (const auto& p : art::buildPalettes()) ok = p.palette.save(String(p.name.c_str())) && ok;
    ok = writeFont("squash.FNT", art::smallFontBytes()) && ok;
    ok = writeFont("label.FNT", art::labelFontBytes()) && ok;
    for (const auto& picture : art::buildPictures()) {
        // The tree is a global setting that save relies on, so it is chosen anew for each picture.
        if (picture.tree == art::Tree::Pool)
            pathToPool();
        else
            pathToReal();
        Sprite sprite;
        picture.image.toSprite(sprite);
        ok = sprite.save(String(picture.name.c_str())) && ok;
    }
    fontCompiler(String("font"));
    pathToReal();
    ok = art::writeIcons(root.string()) && ok;
    if (!ok) {
        std::cerr << "assetgen: some files could not be written\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string first = argc > 1 ? argv[1] : "";
    // A lone argument that is no option is the data directory. It is made absolute because
    // generate changes directory and still needs the root for the icons. --help falls through to
    // the usage text.
    if (argc == 2 && first != "--contact-sheet" && first != "--contrast" && first != "--help")
        return generate(fs::absolute(argv[1]));
    if ((argc == 2 || argc == 3) && first == "--contrast") {
        std::error_code ec;
        if (argc == 3) fs::current_path(argv[2], ec);
        // ec stays clear when no directory was given, and the current one is used.
        if (ec) {
            std::cerr << "assetgen: no data tree at " << argv[2] << "\n";
            return 2;
        }
        return art::printContrastReport() ? 0 : 1;
    }
    if ((argc == 3 || argc == 4) && std::string(argv[1]) == "--contact-sheet") {
        // Resolved before the change of directory below, or a relative OUT_DIR would end up inside
        // DATA_DIR.
        const fs::path out = fs::absolute(argv[2]);
        std::error_code ec;
        fs::create_directories(out, ec);
        if (argc == 4) fs::current_path(argv[3]);
        return art::writeContactSheets(out.string()) ? 0 : 1;
    }
    std::cerr << "usage: assetgen DATA_DIR\n"
                 "       assetgen --contact-sheet OUT_DIR [DATA_DIR]\n"
                 "       assetgen --contrast [DATA_DIR]\n";
    return 2;
}
