"""The animals also come as shadows (every fill black), for the games that match a picture to its shadow:
Assets/Sprites/AnimalShadows/<animal>.png."""

import art
import pictures


def more_pictures(game, set_folder):
    return [pictures.picture(f"AnimalShadows/{item.name}.png",
                             art.silhouette(pictures.picture_svg(item.picture, game.folder, set_folder)),
                             (256, 256), pictures.PPU_PICTURE)
            for item in game.items]
