#pragma once
// Build indices of the app's scenes. The start-up scene is index 0 and has no name here: the app
// opens it first and nothing switches back to it.
enum class GameScenes : int {
    SelectionScene = 1,
    GameScene = 2,
    HomeScene = 5,
    SubSelectionScene = 6,
    MoreAppsScene = 8,
};
