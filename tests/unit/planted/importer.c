/* A library that imports the planted one, as a system library imports its own dependencies: the loader
   has to find orvane_planted.dll by name for it. */
__declspec(dllimport) int PlantedCopy(void);
__declspec(dllexport) int ImporterCallsPlanted(void) { return PlantedCopy(); }
