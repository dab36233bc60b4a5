"""The three option boxes store their settings in the registry when checked and remove them when
unchecked (wine's registry is real)."""

from harness import KMVT_KEY, PROGRAM_PATH_WIN, RUN_KEY, RUN_VALUE, Main, ProgramTestCase


class SettingsTest(ProgramTestCase):
    def assert_values(self, key, expected):
        values = self.env.reg_export(key)
        self.assertIsNotNone(values, f"{key} does not exist")
        got = {name: (v.kind, v.data) for name, v in values.items()}
        self.assertEqual(got, expected)

    def run_values(self):
        values = self.env.reg_export(RUN_KEY) or {}
        return {name: (v.kind, v.data) for name, v in values.items() if name == RUN_VALUE}

    def test_each_box_stores_and_removes_its_values(self):
        program = self.start()
        boxes = [
            # box, kmvt values after checking it (in addition to those before), log-on entry after it
            (Main.AUTO_CALIBRATE, {"qdxz": ("sz", "60")}, {}),
            (Main.AUTO_EXIT, {"zdtc": ("dword", 1)}, {}),
            (Main.START_AT_LOGON, {"启动路径": ("sz", PROGRAM_PATH_WIN)},
             {RUN_VALUE: ("sz", f'"{PROGRAM_PATH_WIN}"')}),
        ]
        stored, run_entry = {}, {}
        for box, values, run in boxes:
            with self.subTest(f"check {box}"):
                program.click(box)
                program.wait_ctl(box, "checked", True, 5)
                stored.update(values)
                run_entry.update(run)
                self.assert_values(KMVT_KEY, stored)
                self.assertEqual(self.run_values(), run_entry)
                self.assertEqual(program.info()["focusId"], Main.GET_TIME)
                if box == Main.AUTO_CALIBRATE:
                    self.assertFalse(program.ctl(Main.DELAY)["enabled"])
        for box, values, run in boxes:
            with self.subTest(f"uncheck {box}"):
                program.click(box)
                program.wait_ctl(box, "checked", False, 5)
                for name in values:
                    del stored[name]
                for name in run:
                    del run_entry[name]
                self.assert_values(KMVT_KEY, stored)
                self.assertEqual(self.run_values(), run_entry)
                self.assertEqual(program.info()["focusId"], Main.GET_TIME)
                if box == Main.AUTO_CALIBRATE:
                    self.assertTrue(program.ctl(Main.DELAY)["enabled"])
        # The key stays, empty.
        self.assert_values(KMVT_KEY, {})
        self.assertEqual(program.message_boxes(), [])
