// The main menu: returns 0 NEW GAME, 1 MARIO ATTACK, 2 SPIN ATTACK or 3 QUIT (also on Escape).
#pragma once

int DisplayMainMenu(int marioUnlocked, int spinUnlocked);
