#pragma once
// Resource ids of the pictures and icons built into the program. Plain defines, so that both the C++
// code and the resource compiler read them. Every file but the program icon is stored as raw bytes
// (RCDATA): the program decodes its pictures itself and hands icon files to the tray as they are. The
// program icon is an icon group, which the shell shows for the .exe and which is read back as a file.

// Main window.
#define PIC_MAIN_BACKGROUND 101  // GIF 280 x 366
#define PIC_CLOCK_DIAL 102       // JPEG 80 x 80, no hands
#define PIC_TITLE_CLOCK 103      // BMP 20 x 20

// The two large picture buttons, 94 x 28 GIFs.
#define PIC_CALIBRATE_NORMAL 104
#define PIC_CALIBRATE_HOVER 105
#define PIC_CALIBRATE_PRESSED 106
#define PIC_CALIBRATE_DISABLED 107
#define PIC_GET_TIME_NORMAL 108
#define PIC_GET_TIME_HOVER 109
#define PIC_GET_TIME_PRESSED 110
#define PIC_GET_TIME_DISABLED 111

// The title-strip buttons, 17 pixels high BMPs (no disabled pictures).
#define PIC_MINIMISE_NORMAL 112  // 26 x 17
#define PIC_MINIMISE_HOVER 113
#define PIC_MINIMISE_PRESSED 114
#define PIC_SETTINGS_NORMAL 115  // 27 x 17
#define PIC_SETTINGS_HOVER 116
#define PIC_SETTINGS_PRESSED 117
#define PIC_CLOSE_NORMAL 118     // 36 x 17
#define PIC_CLOSE_HOVER 119
#define PIC_CLOSE_PRESSED 120

// Icon files: the program icon (twelve images) and the update window's icon (five images).
#define PIC_PROGRAM_ICON 121
#define PIC_UPDATE_ICON 122

// The update window's balloon image list: five 16 x 15 pictures side by side in one 80 x 15 BMP with alpha.
#define PIC_BALLOON_ICONS 123
