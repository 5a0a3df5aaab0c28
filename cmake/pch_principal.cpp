// The program that builds the tests' precompiled header (cmake/SuitePch.cmake); it does nothing.
int main()
{
    return 0;
}
