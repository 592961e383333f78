#pragma once
// Keys of the app's common sounds; the clip of each is set in the audio module's scene.
enum class CommonSound : int {
    MainAppBgMusic = 0,
    PlayButtonClick = 1,
    ButtonClick = 2,
    RightFeedback = 3,
    WrongFeedback = 4,
    ItemPick = 5,
    InGameBGMusic = 6,
    Error = 7,
};
