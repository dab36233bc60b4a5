"""The server list 组合框1 with real input under Xvfb: text pasted with Ctrl+V far beyond the
controls' default limit is kept whole, and its open list draws its items in the unit's blue on rows
one pixel taller than its font's own row."""

import time

from PIL import Image

from harness import Main, ProgramTestCase, wait_until

BODY_TEXT = (44, 118, 158)


def near(pixel, colour, tolerance):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


class ServerListTest(ProgramTestCase):
    def test_text_pasted_with_ctrl_v_is_kept_whole(self):
        program = self.start()
        text = ("http://www.example.com/ " * 2000)[:39990] + "0123456789"
        self.assertTrue(program.d("clipboard", text)["ok"])
        program.set_text(Main.SERVERS, "")
        program.real_click(Main.SERVERS)   # the middle of the unit is its edit field
        time.sleep(0.3)
        self.env.xdotool("key", "ctrl+v")
        kept = wait_until(lambda: (t := program.text(Main.SERVERS)) and t, 5, what="the pasted text")
        self.assertEqual(len(kept), 40000)
        self.assertEqual(kept, text)

    def test_open_list_items_in_the_units_blue_on_rows_one_pixel_taller_than_the_fonts(self):
        program = self.start()
        left, top, right, bottom = program.ctl(Main.SERVERS)["rect"]
        self.env.xdotool("mousemove", right - 8, (top + bottom) // 2)   # the arrow button
        time.sleep(0.2)
        self.env.xdotool("click", 1)
        listed = wait_until(lambda: (c := program.d("combolist", program.hwnd, Main.SERVERS))["listFound"] and c,
                            5, what="the list to open")
        self.assertGreater(listed["fontRow"], 0, listed)
        self.assertEqual((listed["itemHeight"], listed["listRow"]), (listed["fontRow"] + 1,) * 2, listed)
        time.sleep(0.3)
        shot = self.env.screenshot("server-list-open")
        # Inside the list's border: the items that are not selected are drawn in the unit's blue (a
        # selected one in the highlight colours); nothing there is the system's black text.
        l, t, r, b = listed["listRect"]
        pixels = list(Image.open(shot).convert("RGB").crop((l + 2, t + 2, r - 2, b - 2)).getdata())
        blue = sum(near(p, BODY_TEXT, 24) for p in pixels)
        dark = sum(near(p, (0, 0, 0), 60) for p in pixels)
        self.assertGreater(blue, 150, f"{blue} pixels of the text colour")
        self.assertEqual(dark, 0)
        self.env.xdotool("key", "Escape")   # the open list takes the key and closes; the window stays
        wait_until(lambda: not program.d("combolist", program.hwnd, Main.SERVERS)["dropped"], 3,
                   what="the list to close")
        self.assertTrue(program.running())
