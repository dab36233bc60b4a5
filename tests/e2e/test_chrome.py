"""The window chrome with real mouse and keyboard input under Xvfb: the close button, the title drag,
Esc, the menu of 设置按钮 and its 退出; the tray icon present while the program runs and gone after."""

import time

from harness import Main, ProgramTestCase, wait_until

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
