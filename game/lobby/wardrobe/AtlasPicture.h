#pragma once
// Card pictures by atlas address: "<Atlas>[<Name>]", e.g. "PartGunAtlas[G_ONE]" or
// "ColorItemsAtlas[T_Davud_Honey_Icon]". The picture is loaded through the current asset
// registry; a load that fails leaves the image's previous picture.

#include <string>

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace QV::AtlasPicture {

std::string Address(const std::string& Atlas, const std::string& Name);
/// Starts the load; the image takes the sprite when it arrives and the image still exists.
void Load(engine::Image* Target, const std::string& Address);

}  // namespace QV::AtlasPicture
