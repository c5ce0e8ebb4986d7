// The program that compiles the test programs' precompiled headers
// (cmake/TestPrograms.cmake); it is never run.
int main()
{
    return 0;
}
