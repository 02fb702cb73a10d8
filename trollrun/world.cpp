// The run's world: the hill functions, the pre-rendered sky and hill, the far hills and the clouds.
#include "trollrun/trollrun.h"

int CalculateYFromSineHill(int) { return 400; }
double CalculateTangentAngleForX(int) { return 0.0; }

void TROLLRUN::DrawSkyInMemory(int, int, int, int, int, int) {}
void TROLLRUN::DrawSineHillsInMemory() {}
void TROLLRUN::DrawSky() {}
void TROLLRUN::DrawSineHill(unsigned) {}
void TROLLRUN::DrawHillBG() {}
int TROLLRUN::GenerateCloudY() { return 0; }
void TROLLRUN::DrawClouds() {}
