// The smallest C++ program, built with the program's flags: the floor of start-up time.
int main() { return 0; }
