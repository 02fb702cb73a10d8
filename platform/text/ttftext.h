// placeholder until the text layer lands
#pragma once
inline int alfont_init() { return 0; }
inline void alfont_exit() {}
