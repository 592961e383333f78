/*
 * Keeps three flags as inline statics, one copy for the whole program, read and written through
 * plain setters and getters with no locking or change notice.
 */
#pragma once
// Flags that live for the whole process and are never stored.
class GameConstants {
public:
    static inline bool isParentalGateOpen = false;
    static inline bool isSettingPanelOpen = false;
    static inline bool isShowHomeScreen = true;

    static void SetParentalGateOpen(bool val) { isParentalGateOpen = val; }
    static bool GetParentalGateOpen() { return isParentalGateOpen; }
    static void SetSettingPanelOpen(bool val) { isSettingPanelOpen = val; }
    static bool GetSettingPanelOpen() { return isSettingPanelOpen; }
    static void SetIsShowHomeScreen(bool val) { isShowHomeScreen = val; }
    static bool GetIsShowHomeScreen() { return isShowHomeScreen; }

    // Repeats the initial values above, so a changed default must be changed in both places.
    static void ResetStatics() {
        isParentalGateOpen = false;
        isSettingPanelOpen = false;
        isShowHomeScreen = true;
    }
};
