// terrain_heights: prints a level's terrain heights (a grid, or one height per "x z" line read from stdin with a second argument).
// Build: g++ -std=c++20 -I<repo> terrain_heights.cpp <repo's game content sources> -o /tmp/scenes-work/heights
#include "game/content/island_terrain.h"
#include "game/content/model_library.h"
#include <cstdio>
int main(int argc, char** argv) {
  int level = argc > 1 ? atoi(argv[1]) : 1;
  auto s = game::ModelLibrary::LevelTerrain(level, level);
  auto f = game::IslandTerrain::Heights("x", s);
  if (argc > 2) { float x, z; while (scanf("%f %f", &x, &z) == 2) printf("%.2f\n", game::IslandTerrain::WorldHeight(*f, s, x, z)); return 0; }
  printf("origin %f %f %f\n", game::IslandTerrain::Origin(s).x, game::IslandTerrain::Origin(s).y, game::IslandTerrain::Origin(s).z);
  printf("      ");
  for (int x = -300; x <= 300; x += 30) printf("%5d", x);
  printf("\n");
  for (int z = 300; z >= -300; z -= 30) {
    printf("%5d ", z);
    for (int x = -300; x <= 300; x += 30) printf("%5.0f", game::IslandTerrain::WorldHeight(*f, s, float(x), float(z)));
    printf("\n");
  }
}
