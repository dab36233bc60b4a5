"""Start-up: the main window's shape and place, its taskbar and tray presence, and the units restored
from fwq.ini and the registry values that the test stored beforehand."""

import time

from PIL import Image

from harness import MAIN_TITLE, PROGRAM_PATH_WIN, SCREEN, Environment, Main, ProgramTestCase, parse_date_text

WS_POPUP = 0x80000000
WS_CAPTION = 0x00C00000
WS_THICKFRAME = 0x00040000
WS_EX_APPWINDOW = 0x00040000
TRAY_TIP = "Orvane自动校时"


def task_buttons(program):
    """The visible task buttons of the desktop's taskbar (its first child is the Start button)."""
    children = program.d("taskbar")["children"]
    return [c for c in children[1:] if c["visible"]]


class StartUpTest(ProgramTestCase):
    def test_main_window_is_borderless_rounded_centred_without_taskbar_button_and_with_tray_icon(self):
        # Wine's notification area keeps one tooltip window per icon it was given (also after the icon
        # went), so the new icon shows as one more tooltip with the program's text.
        tips_before = self.env.driver("traytips")["tips"].count(TRAY_TIP)
        program = self.start()
        info = program.info()
        width, height = 280, 366
        left, top = (SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2
        self.assertEqual(info["title"], MAIN_TITLE)
        self.assertEqual(info["rect"], [left, top, left + width, top + height])
        self.assertEqual(info["client"], [0, 0, width, height])
        style = info["style"] & 0xFFFFFFFF
        self.assertTrue(style & WS_POPUP, hex(style))
        self.assertFalse(style & (WS_CAPTION | WS_THICKFRAME), hex(style))
        # No taskbar button: owned by a hidden window and not marked as an application window.
        self.assertFalse(info["exstyle"] & WS_EX_APPWINDOW, hex(info["exstyle"]))
        self.assertNotEqual(info["owner"], 0)
        self.assertFalse(info["ownerVisible"])
        self.assertEqual(task_buttons(program), [])
        # The rounded region: (0, 0, 281, 367) with 4 x 4 corner ellipses, so the corner pixels are cut.
        self.assertNotEqual(info["regionKind"], 0, "the window has no region")
        self.assertEqual(info["regionBox"], [0, 0, width, height])
        self.assertEqual(info["regionCornersAndCentre"], [False, False, False, False, True])
        self.assertTrue(program.tray_icon_present())
        tips = self.env.driver("traytips")
        self.assertTrue(tips["read"], "the notification area's tooltips could not be read")
        self.assertEqual(tips["tips"].count(TRAY_TIP), tips_before + 1, tips)
        self.assertEqual(info["focusId"], Main.GET_TIME)
        self.assertFalse(program.ctl(Main.CALIBRATE)["enabled"])
        self.assertEqual(program.text(Main.SERVER_TIME), "")
        shown = parse_date_text(program.text(Main.SYSTEM_TIME))
        self.assertIsNotNone(shown, program.text(Main.SYSTEM_TIME))
        self.assertLess(abs(shown - time.time()), 3)
        time.sleep(1.5)  # let the first ticks paint the clock and the times
        self.env.screenshot("main-window-after-start")

    def test_units_restored_from_fwq_ini_and_registry_values(self):
        cases = [
            # name, fwq.ini bytes, kmvt values, expected server text, delay text, delay enabled,
            # automatic calibration, automatic exit, start at log-on
            ("nothing stored", None, None, "", "60", True, False, False, False),
            ("all stored; zdtc of another type; fwq.ini ends at a zero byte",
             "http://时间.example.cn".encode("gbk") + b"\x00more bytes",
             {"qdxz": "15", "zdtc": "0", "启动路径": PROGRAM_PATH_WIN},
             "http://时间.example.cn", "15", False, True, True, True),
            ("qdxz not a text; 启动路径 in other case",
             b"abc", {"qdxz": 7, "zdtc": 1, "启动路径": PROGRAM_PATH_WIN.lower()},
             "abc", "", False, True, True, False),
        ]
        for name, fwq, kmvt, server, delay, delay_enabled, auto_cal, auto_exit, logon in cases:
            with self.subTest(name):
                program = self.start(fwq_ini=fwq, kmvt=kmvt)
                servers = program.ctl(Main.SERVERS)
                self.assertEqual(servers["text"], server)
                # The seven preset portals stay in the list: absolute http addresses without a path.
                self.assertEqual(servers["count"], 7)
                for item in servers["items"]:
                    self.assertRegex(item, r"^http://[a-z0-9.-]+$")
                self.assertEqual(program.text(Main.DELAY), delay)
                self.assertEqual(program.ctl(Main.DELAY)["enabled"], delay_enabled)
                self.assertEqual(program.ctl(Main.AUTO_CALIBRATE)["checked"], auto_cal)
                self.assertEqual(program.ctl(Main.AUTO_EXIT)["checked"], auto_exit)
                self.assertEqual(program.ctl(Main.START_AT_LOGON)["checked"], logon)
                self.assertTrue(program.ctl(Main.TRY_NEXT)["checked"])
                program.stop()




CAPTION_COLOUR = (44, 118, 158)  # the text colour of the main window's check boxes and labels
# The two labels in 宋体 14 of the layout: "标准时间：" and "本机时间：" are 70 pixels long in 60, so the
# full-width colon's cell, whose right half is blank, reaches beyond the label by design.
OWN_FONT_LABELS = {1007, 1008}


class CaptionsFitTest(ProgramTestCase):
    """The main window's captions at 96 DPI in the shared prefix, and at 120 and 144 DPI in prefixes
    of their own (one start each), measured in the program's own fonts (the driver's hook measures in
    the program's process) and, for the check boxes, where the screenshot shows them. Leaves a
    screenshot of each.

    The fonts are in pixels, so every caption measures the same at every DPI and no label is cut. The
    system's check box, however, grows with the DPI (under wine 13, 15 and 17 pixels, its caption 18,
    21 and 24 pixels from the box's edge) and pushes the captions right: from 120 DPI on "启动" reaches
    2 pixels under 编辑框_秒, and at 144 DPI also the longest caption loses 2 pixels. Only 96 DPI is
    held to the full fit of the check boxes; above it the test holds what the fonts decide."""

    def dpi_environment(self, dpi):
        env = Environment(dpi=dpi)
        self.addCleanup(env.close)
        return env

    def caption_start(self, image, rect, caption):
        """Where a check box's caption starts, from the box's left edge: the first column of the
        caption's colour in the screenshot, less the first character's bearing."""
        left, top, right, bottom = rect
        ink = [x - left for x in range(left, right)
               if any(image.getpixel((x, y)) == CAPTION_COLOUR for y in range(top, bottom))]
        self.assertTrue(ink, "no caption to be seen")
        return ink[0] - caption["firstBearing"]

    def test_captions_keep_their_size_and_fit_at_96_120_and_144_dpi(self):
        at_96 = None
        for dpi in (96, 120, 144):
            with self.subTest(dpi=dpi):
                env = self.env if dpi == 96 else self.dpi_environment(dpi)
                env.reset()
                program = env.start()
                self.addCleanup(program.stop)
                measured = program.d("captions", program.hwnd)
                self.assertEqual(measured["dpi"], dpi, "the prefix's DPI")
                time.sleep(1.0)  # the first tick has painted
                image = Image.open(env.screenshot(f"main-window-at-{dpi}-dpi")).convert("RGB")
                captions = {c["id"]: c for c in measured["captions"]}
                self.assertEqual(len(captions), 9, [c["text"] for c in measured["captions"]])
                sizes = {cid: (c["ends"], c["textHeight"]) for cid, c in captions.items()}
                if at_96 is None:
                    at_96 = sizes
                self.assertEqual(sizes, at_96, "the fonts follow the DPI")
                for cid, c in captions.items():
                    if c["class"] == "Button" and dpi != 96:
                        continue
                    with self.subTest(dpi=dpi, caption=c["text"]):
                        self.assertLessEqual(c["textHeight"], c["height"])
                        start = 0  # the layer's labels draw from their left edge
                        if c["class"] == "Button":
                            start = self.caption_start(image, program.ctl(cid)["rect"], c)
                        ends = c["ends"]
                        last = ends[-2] if cid in OWN_FONT_LABELS and c["text"].endswith("：") else ends[-1]
                        self.assertLessEqual(start + last, c["width"])

                # 编辑框_秒 lies in the gap of "启动     秒后自动校准": 秒 starts right of it, and at 96
                # DPI "启动" ends left of it.
                delay = program.ctl(Main.DELAY)["rect"]
                box = program.ctl(Main.AUTO_CALIBRATE)["rect"]
                c = captions[Main.AUTO_CALIBRATE]
                start = box[0] + self.caption_start(image, box, c)
                self.assertGreaterEqual(start + c["ends"][6], delay[2], "秒 under the edit box")
                if dpi == 96:
                    self.assertLessEqual(start + c["ends"][1], delay[0], "启动 under the edit box")
                program.stop()
