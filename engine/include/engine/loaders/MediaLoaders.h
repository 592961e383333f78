#pragma once
// Teaches the catalogue to load pictures and sounds.
namespace engine {
class Catalog;
// Registers the "sprite", "texture", "atlas" and "audio" kinds.
void RegisterMediaLoaders(Catalog& catalog);
}  // namespace engine
