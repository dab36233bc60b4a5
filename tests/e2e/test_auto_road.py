"""The automatic road: with a stored delay, automatic exit and a remembered server, the program sets
the clock and ends by itself without a click."""

import time

from harness import Main, ProgramTestCase, exact_second_answer, wait_until


class AutomaticRoadTest(ProgramTestCase):
    def test_calibrates_counts_down_and_exits_by_itself(self):
        exact = self.server(exact_second_answer())
        program = self.start(fwq_ini=exact.url.encode("ascii"), kmvt={"qdxz": "2", "zdtc": 1})
        hwnd = program.hwnd
        self.assertTrue(program.tray_icon_present())
        # Collect every text of the server-time box until the window goes.
        texts, balloon_seen, gone_at = [], False, None
        deadline = time.monotonic() + 25
        while time.monotonic() < deadline:
            if not program.d("info", hwnd)["exists"]:
                gone_at = time.time()
                break
            try:
                text = program.text(Main.SERVER_TIME)
            except AssertionError:      # the window went between the two calls
                continue
            if not texts or texts[-1] != text:
                texts.append(text)
            if not balloon_seen and program.find_window(cls="OrvaneBalloon"):
                balloon_seen = True
                self.env.screenshot("automatic-road-balloon")
            time.sleep(0.05)
        self.assertIsNotNone(gone_at, f"the main window did not go by itself; texts seen: {texts}")
        program.wait_exit(5)
        # The third tick (delay 2: the ticks show 1 and 0 first) starts the walk.
        self.assertEqual(len(exact.requests), 1, exact.requests)
        request = exact.requests[0]
        self.assertEqual((request.method, request.path), ("HEAD", "/123.123"))
        after_start = request.arrived - (time.time() - (time.monotonic() - program.shown))
        self.assertGreater(after_start, 2.5)
        self.assertLess(after_start, 4.5)
        self.assertTrue(balloon_seen, "no balloon after the clock was set")
        countdown = [f"校准完成 {n} 秒后自动退出" for n in range(5, -1, -1)]
        self.assertEqual([t for t in texts if t.startswith("校准完成")], countdown, texts)
        # The seventh tick after the setting closes the window: six to seven seconds later.
        set_at = exact.responded[0]
        self.assertGreater(gone_at - set_at, 5.8)
        self.assertLess(gone_at - set_at, 7.6)
        self.assertEqual(program.d("tray", hwnd, 100)["present"], False, "the tray icon outlived the program")
        self.assertEqual(self.env.fwq_ini(), exact.url.encode("ascii"))
