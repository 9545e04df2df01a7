// Drawing calls available to components, routed to the current render system's back end.
#pragma once

namespace engine {

class Material;
class RenderTexture;

class Graphics {
 public:
  // Draws source into destination through the material (all its passes), or copies it when material
  // is null. Without a render system nothing is drawn and an error is logged once.
  static void Blit(RenderTexture& source, RenderTexture& destination, const Material* material = nullptr);
};

}  // namespace engine
