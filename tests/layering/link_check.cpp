// Linked with the whole of one library and only what that library declares it stands on: the link
// fails when any of its objects needs a library above it or one it does not name.
int main() { return 0; }
