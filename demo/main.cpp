// The demonstration program. Its desktop arrives with the view framework; until then it starts
// nothing and ends with exit code 0.
int main() { return 0; }
