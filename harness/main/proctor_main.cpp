// The main() of proctor::main: the harness runs every registered test.
#include <proctor/registration.hpp>
#include <proctor/run_registry.hpp>

int main() { proctor::run_registry(proctor::registered_tests()); }
