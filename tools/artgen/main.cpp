// Draws the sample story's placeholder art with cairo and writes it as PNG files:
//   artgen OUT_DIR
// Backgrounds (720 x 1280, with their blurred twins), characters (a body and three faces
// each), foregrounds, the gained images with their locked versions, the interface frames and
// the home title's banner in each language.
// Plain shapes and gradients: each picture only has to be recognisable in a snapshot.
#include "Art.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUT_DIR\n");
        return 2;
    }
    artgen::SetOutputFolder(argv[1]);
    artgen::Backgrounds();
    artgen::Characters();
    artgen::OutfitsAndLayers();
    artgen::Foregrounds();
    artgen::Gains();
    artgen::Chapters();
    artgen::AlbumLocked();
    artgen::Interface();
    artgen::TitleBanners();
    return 0;
}
