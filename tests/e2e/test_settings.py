"""The three option boxes store their settings when checked and remove them when unchecked (wine's
registry and Task Scheduler are real). The start at log-on is a Task Scheduler task: wine (8.0) stores
it as a file under the prefix but keeps neither its trigger nor its principal nor its command, so here
the task is checked to be there and gone; its definition is checked as text in the unit tests."""

import os

from harness import KMVT_KEY, PROGRAM_PATH_WIN, RUN_KEY, RUN_VALUE, TASK_NAME, Main, ProgramTestCase


class SettingsTest(ProgramTestCase):
    def assert_values(self, key, expected):
        values = self.env.reg_export(key)
        self.assertIsNotNone(values, f"{key} does not exist")
        got = {name: (v.kind, v.data) for name, v in values.items()}
        self.assertEqual(got, expected)

    def run_values(self):
        values = self.env.reg_export(RUN_KEY) or {}
        return {name: (v.kind, v.data) for name, v in values.items() if name == RUN_VALUE}

    def task_file(self):
        return self.env.task_file()

    def store_task(self):
        """A task of the program's name, made with the system's own tool (a time trigger, which wine
        can store), removed again at the end of the test."""
        xml = ('<?xml version="1.0" encoding="UTF-16"?>'
               '<Task version="1.2" xmlns="http://schemas.microsoft.com/windows/2004/02/mit/task">'
               '<Triggers><TimeTrigger><StartBoundary>2030-01-01T00:00:00</StartBoundary></TimeTrigger>'
               f'</Triggers><Actions><Exec><Command>{PROGRAM_PATH_WIN}</Command></Exec></Actions></Task>')
        path = os.path.join(self.env.work, "task.xml")
        with open(path, "wb") as f:
            f.write(xml.encode("utf-16"))
        made = self.env.wine("schtasks", "/create", "/tn", TASK_NAME, "/xml", "Z:" + path.replace("/", "\\"),
                             check=False)
        self.assertEqual(made.returncode, 0, made.stdout + made.stderr)
        self.remove_task_at_end()
        self.assertTrue(os.path.exists(self.task_file()))

    def remove_task_at_end(self):
        self.addCleanup(lambda: self.env.wine("schtasks", "/delete", "/f", "/tn", TASK_NAME, check=False))

    def test_each_box_stores_and_removes_its_values(self):
        program = self.start()
        self.remove_task_at_end()
        boxes = [
            # box, kmvt values after checking it (in addition to those before), whether the task is there
            (Main.AUTO_CALIBRATE, {"qdxz": ("sz", "60")}, False),
            (Main.AUTO_EXIT, {"zdtc": ("dword", 1)}, False),
            (Main.START_AT_LOGON, {"启动路径": ("sz", PROGRAM_PATH_WIN)}, True),
        ]
        stored, task = {}, False
        for box, values, makes_task in boxes:
            with self.subTest(f"check {box}"):
                program.click(box)
                program.wait_ctl(box, "checked", True, 5)
                stored.update(values)
                task = task or makes_task
                self.assert_values(KMVT_KEY, stored)
                self.assertEqual(os.path.exists(self.task_file()), task)
                self.assertEqual(program.info()["focusId"], Main.GET_TIME)
                if box == Main.START_AT_LOGON:
                    self.env.screenshot("start-at-logon-checked")
                if box == Main.AUTO_CALIBRATE:
                    self.assertFalse(program.ctl(Main.DELAY)["enabled"])
        for box, values, makes_task in boxes:
            with self.subTest(f"uncheck {box}"):
                program.click(box)
                program.wait_ctl(box, "checked", False, 5)
                for name in values:
                    del stored[name]
                task = task and not makes_task
                self.assert_values(KMVT_KEY, stored)
                self.assertEqual(os.path.exists(self.task_file()), task)
                self.assertEqual(program.info()["focusId"], Main.GET_TIME)
                if box == Main.AUTO_CALIBRATE:
                    self.assertTrue(program.ctl(Main.DELAY)["enabled"])
        # The key stays, empty; the log-on task is no Run value.
        self.assert_values(KMVT_KEY, {})
        self.assertEqual(self.run_values(), {})
        self.assertEqual(program.message_boxes(), [])

    def test_unchecking_deletes_the_task_and_the_run_value_of_earlier_versions(self):
        for with_task in (True, False):
            with self.subTest(task=with_task):
                if with_task:
                    self.store_task()
                program = self.start(kmvt={"启动路径": PROGRAM_PATH_WIN}, run_entry=f'"{PROGRAM_PATH_WIN}"')
                program.wait_ctl(Main.START_AT_LOGON, "checked", True, 5)
                program.click(Main.START_AT_LOGON)
                program.wait_ctl(Main.START_AT_LOGON, "checked", False, 5)
                # A missing task counts as deleted: both cases end the same, without a message.
                self.assertFalse(os.path.exists(self.task_file()))
                self.assert_values(KMVT_KEY, {})
                self.assertEqual(self.run_values(), {})
                self.assertEqual(program.message_boxes(), [])
                self.assertEqual(program.info()["focusId"], Main.GET_TIME)
                program.stop()
