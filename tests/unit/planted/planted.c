/* A library of a name that nothing on the system has, built beside unit_tests.exe: it stands for a
   library that somebody has planted in the program's folder. */
__declspec(dllexport) int PlantedCopy(void) { return 42; }
