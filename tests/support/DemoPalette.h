// The demo ROM's own 16 colours, as the tool makes them of its colour words.
#pragma once

#include "DemoRom.h"
#include "uMain/tiles/Palette.h"

namespace halvex::samples {

inline Palette DemoPalette() {
    Palette palette{};
    for (std::size_t index = 0; index < palette.size(); ++index) {
        palette[index] = MegaDriveColorToRgba(demo::PaletteColorWords[index]);
    }
    return palette;
}

} // namespace halvex::samples
