"""The window chrome with real mouse and keyboard input under Xvfb: the close button, the title drag,
Esc, the menu of 设置按钮 and its 退出; the tray icon present while the program runs and gone after,
and back after the notification area started anew."""

import time

from harness import SCREEN, Main, ProgramTestCase, wait_until

TRAY_TIP = "Orvane自动校时"
MENU_ITEMS = [("留言", False), ("Q我吧", False), ("更多软件", False), ("", True), ("退出", False)]


class ChromeTest(ProgramTestCase):
    def assert_ended_without_tray_icon(self, program):
        program.wait_exit(10)
        self.assertFalse(program.tray_icon_present(), "the tray icon outlived the program")

    def test_close_button_and_esc_end_the_program(self):
        for name in ("close button", "Esc"):
            with self.subTest(name):
                program = self.start()
                self.assertTrue(program.tray_icon_present())
                if name == "Esc":
                    self.assertEqual(program.info()["foreground"], program.hwnd)
                    self.env.xdotool("key", "Escape")
                else:
                    program.real_click(Main.CLOSE)
                self.assert_ended_without_tray_icon(program)

    def test_title_drag_moves_the_window_with_the_pointer(self):
        program = self.start()
        before = program.info()["rect"]
        x, y = program.centre(Main.TITLE)
        self.env.xdotool("mousemove", x, y)
        time.sleep(0.2)
        self.env.xdotool("mousedown", 1)
        for step in range(1, 11):
            time.sleep(0.05)
            self.env.xdotool("mousemove", x + 12 * step, y + 7 * step)
        time.sleep(0.2)
        self.env.xdotool("mouseup", 1)
        after = wait_until(lambda: (r := program.info()["rect"]) != before and r, 3, what="the window to move")
        time.sleep(0.3)
        after = program.info()["rect"]
        self.assertEqual([a - b for a, b in zip(after, before)], [120, 70, 120, 70])
        self.assertTrue(program.running())

    def test_menu_of_the_settings_button_and_its_exit(self):
        program = self.start()
        program.real_click(Main.SETTINGS)
        menu = wait_until(lambda: program.d("menus")["menus"], 5, what="the menu")[0]
        self.assertEqual(menu["pid"], program.info()["pid"])
        time.sleep(0.3)
        self.env.screenshot("menu-of-the-settings-button")
        self.assertTrue(menu["itemsRead"], "the menu's items could not be read")
        self.assertEqual([(i["text"], i["separator"]) for i in menu["items"]], MENU_ITEMS)
        # Right-aligned at 5 px left of and above the pointer.
        x, y = program.centre(Main.SETTINGS)
        left, top, right, bottom = menu["rect"]
        self.assertEqual((right, top), (x - 5, y - 5), menu["rect"])
        # Esc closes the menu without choosing anything.
        self.env.xdotool("key", "Escape")
        wait_until(lambda: not program.d("menus")["menus"], 3, what="the menu to close")
        time.sleep(0.5)
        self.assertTrue(program.running())
        self.assertTrue(program.info()["visible"])
        # 退出 ends the program.
        program.real_click(Main.SETTINGS)
        menu = wait_until(lambda: program.d("menus")["menus"], 5, what="the menu")[0]
        left, top, right, bottom = menu["rect"]
        self.env.xdotool("mousemove", (left + right) // 2, bottom - 8)
        time.sleep(0.3)
        self.env.xdotool("click", 1)
        self.assert_ended_without_tray_icon(program)


class TrayIconTest(ProgramTestCase):
    # Wine's taskbar lays the notification area's icons out from its right end; with one icon, ours is
    # the last 16-pixel square before the edge, in the middle of the 20-pixel-high taskbar.
    def icon_point(self, program):
        left, top, right, bottom = program.d("taskbar")["rect"]
        return right - 9, (top + bottom) // 2

    def test_left_click_hides_to_the_tray_and_the_next_restores_and_right_click_opens_the_menu(self):
        program = self.start()
        before = program.info()["rect"]
        x, y = self.icon_point(program)
        self.env.xdotool("mousemove", x, y)
        time.sleep(0.3)
        self.env.xdotool("click", 1)
        hidden = wait_until(lambda: (i := program.info())["iconic"] and i, 5, what="the window to hide")
        self.env.screenshot("hidden-to-the-tray")
        # Minimised and off the screen (the program moves it to 3200, 3200; wine may instead park a
        # minimised window at -32000, -32000 and ignore moves of it), still "visible", and still ticking.
        left, top, right, bottom = hidden["rect"]
        self.assertTrue(right <= 0 or bottom <= 0 or left >= SCREEN[0] or top >= SCREEN[1], hidden["rect"])
        self.assertTrue(hidden["visible"])
        ticked = program.text(Main.SYSTEM_TIME)
        wait_until(lambda: program.text(Main.SYSTEM_TIME) != ticked, 3, what="a tick while hidden")
        time.sleep(1)   # apart from the first click, so that the two make no double click
        self.env.xdotool("click", 1)
        restored = wait_until(lambda: not (i := program.info())["iconic"] and i, 5, what="the window to come back")
        self.assertEqual(restored["rect"], before)
        self.env.xdotool("click", 3)
        menu = wait_until(lambda: program.d("menus")["menus"], 5, what="the tray menu")[0]
        self.assertEqual([(i["text"], i["separator"]) for i in menu["items"]], MENU_ITEMS)
        self.env.xdotool("key", "Escape")
        wait_until(lambda: not program.d("menus")["menus"], 3, what="the menu to close")
        self.assertTrue(program.running())

    def test_icon_comes_back_when_the_notification_area_starts_anew(self):
        program = self.start()
        x, y = self.icon_point(program)
        self.env.xdotool("mousemove", x, y)
        time.sleep(0.3)
        self.env.xdotool("click", 1)
        wait_until(lambda: program.info()["iconic"], 5, what="the window to hide")
        # The shell restarts: its new notification area has forgotten the icon and tells every
        # top-level window that it is there.
        tips_before = self.env.driver("traytips")["tips"].count(TRAY_TIP)
        self.assertTrue(program.d("traydelete", program.hwnd, 100)["ok"])
        self.assertFalse(program.tray_icon_present())
        self.assertTrue(program.d("broadcast", "TaskbarCreated")["ok"])
        wait_until(program.tray_icon_present, 5, what="the icon to come back")
        # With its tooltip (wine keeps a tooltip window per icon it was given, so one more shows).
        self.assertEqual(self.env.driver("traytips")["tips"].count(TRAY_TIP), tips_before + 1)
        time.sleep(1)   # apart from the first click, so that the two make no double click
        self.env.xdotool("click", 1)
        wait_until(lambda: not program.info()["iconic"], 5, what="the window to come back")
        self.assertTrue(program.info()["visible"])
