"""Web pages opened from the menu and from the update window, with a stand-in browser
(tests/e2e/browser) registered as the open command of http and https: it records the process that
started it and its command line."""

import os
import time

import test_update
from harness import (PAGE_PORT, TOOLS_DIR_WIN, UPDATE_TITLE, Main, ProgramTestCase, Update, _windows_path_to_unix,
                     http_reply, wait_until)

BROWSER = TOOLS_DIR_WIN + "\\browser.exe"
MESSAGE_PAGE = "http://blog.orvane.com/guestbook.html"  # 留言, app/links.h


class WebPageTest(ProgramTestCase):
    def setUp(self):
        super().setUp()
        command = f'"{BROWSER}" "%1"'.replace("\\", "\\\\").replace('"', '\\"')
        lines = []
        for scheme in ("http", "https"):
            lines += [f"[HKEY_CLASSES_ROOT\\{scheme}\\shell\\open\\command]", f'@="{command}"', ""]
        self.env.reg_import(lines)
        self.records = _windows_path_to_unix(self.env.prefix, TOOLS_DIR_WIN + "\\command_lines.txt")
        if os.path.exists(self.records):
            os.remove(self.records)

    def starts(self):
        """(parent process id, command line) of each start of the stand-in so far."""
        if not os.path.exists(self.records):
            return []
        with open(self.records, encoding="utf-8") as f:
            lines = f.read().split("\n")[:-1]
        return [(int(parent), command) for parent, command in (line.split("\t", 1) for line in lines)]

    def assert_opened(self, addresses):
        """The stand-in was started once for each address, with the address as its one argument.
        Which process started it is not checked here: in this test desktop wine's shell offers no
        window list, so the program starts the browser itself (unit_tests.exe checks the way through
        the shell, where wine's shell has it)."""
        wait_until(lambda: len(self.starts()) >= len(addresses), 20, what=f"{len(addresses)} browser starts")
        time.sleep(1)  # for starts that should not come
        self.assertEqual([command for _, command in self.starts()], [f'"{BROWSER}" "{a}"' for a in addresses])

    def test_the_message_menu_item_opens_its_page(self):
        program = self.start()
        program.real_click(Main.SETTINGS)
        menu = wait_until(lambda: program.d("menus")["menus"], 5, what="the menu")[0]
        left, top, right, bottom = menu["rect"]
        time.sleep(0.3)
        self.env.xdotool("mousemove", (left + right) // 2, top + 10)  # 留言, the first item
        time.sleep(0.3)
        self.env.xdotool("click", 1)
        self.assert_opened([MESSAGE_PAGE])
        self.assertTrue(program.running())

    def test_the_update_window_opens_web_addresses_only(self):
        page = self.server(lambda request: http_reply(
            "200 OK", [("Content-Type", "text/plain")], test_update.version_page("3.1")), PAGE_PORT)
        program = self.start(exe=self.env.exe_testpage)
        found = program.d("wait", UPDATE_TITLE, 8000, timeout=20)
        self.assertTrue(found["found"], "no update window")
        self.assertEqual(len(page.requests), 1)
        hwnd = found["hwnd"]
        program.click(Update.DIRECT_DOWNLOAD, hwnd)
        wait_until(lambda: self.starts(), 20, what="the browser start of 直接下载")
        # A typed address that would hand the browser further arguments opens nothing.
        program.set_text(Update.ADDRESSES, f'{test_update.ADDRESS_B}" --new-window "file:///C:/', hwnd)
        program.click(Update.GO_TO_SITE, hwnd)
        program.set_text(Update.ADDRESSES, test_update.ADDRESS_A, hwnd)
        program.click(Update.GO_TO_SITE, hwnd)
        self.assert_opened([test_update.DIRECT, test_update.ADDRESS_A])
