// A harness program whose tests take fixtures and shared resources that
// build, fail and tear down in every way. Its lines are what
// resources_test.cpp expects; keep them in place.
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

#include <proctor/proctor.hpp>

namespace {

// Says when it is built and destroyed, so that the output shows the order.
struct Journal {
    Journal() { std::cout << "journal built\n"; }
    ~Journal() { std::cout << "journal destroyed\n"; }
    int entries = 0;
};

struct Unbuildable {
    Unbuildable() { throw std::runtime_error("no database on this host"); }
};

struct SkipsWhenBuilt {
    SkipsWhenBuilt() { proctor::skip("no loopback port free"); }
};

struct FailsWhenDestroyed {
    ~FailsWhenDestroyed() noexcept(false) { proctor::fail("the lock file is still there"); }
};

struct ChecksWhenDestroyed {
    ~ChecksWhenDestroyed() { proctor::check_equal(open_files, 0); }
    int open_files = 0;
};

const proctor::Registration fixture_passes = proctor::test_with<Journal>("fixture::passes", [](Journal& journal) {
    proctor::check_equal(journal.entries, 0);
});
const proctor::Registration fixture_fails = proctor::test_with<Journal>("fixture::body_fails", [](Journal& journal) {
    std::cout << "body runs\n";
    proctor::check_equal(journal.entries, 1);
});
const proctor::Registration fixture_throws = proctor::test_with<Journal>("fixture::body_throws", [](Journal&) {
    throw std::logic_error("body gave up");
});
const proctor::Registration fixture_unbuilt =
    proctor::test_with<Unbuildable>("fixture::constructor_throws", [](Unbuildable&) { std::cout << "never\n"; });
const proctor::Registration fixture_skipped =
    proctor::test_with<SkipsWhenBuilt>("fixture::constructor_skips", [](SkipsWhenBuilt&) {});
const proctor::Registration fixture_undone =
    proctor::test_with<FailsWhenDestroyed>("fixture::destructor_fails", [](FailsWhenDestroyed&) {});
const proctor::Registration fixture_unchecked = proctor::test_with<ChecksWhenDestroyed>(
    "fixture::destructor_checks", [](ChecksWhenDestroyed& files) { files.open_files = 2; });

// Built once by the first test that asks, destroyed after the last test.
struct Corpus {
    Corpus() { std::cout << "corpus built\n"; }
    ~Corpus() { std::cout << "corpus destroyed\n"; }
    int words = 3;
};
const proctor::Shared<Corpus> corpus;
// Whichever test runs first notes the object; the other must get the same.
std::atomic<const Corpus*> seen{nullptr};
void check_same_corpus() {
    const Corpus* noted = nullptr;
    if (!seen.compare_exchange_strong(noted, &corpus.get())) proctor::check_equal(&*corpus, noted);
    proctor::check_equal(corpus->words, 3);
}
const proctor::Registration corpus_first = proctor::test("shared::corpus_first", &check_same_corpus);
const proctor::Registration corpus_second = proctor::test("shared::corpus_second", &check_same_corpus);
struct Server {
    int port = 0;
};
[[noreturn]] Server start_server() {
    std::cout << "starting the server\n";
    throw std::runtime_error("port 8080 is taken");
}
const proctor::Shared<Server> broken_server(&start_server);
const proctor::Registration broken_a = proctor::test("shared::broken_a", [] { (void)broken_server.get(); });
const proctor::Registration broken_b = proctor::test("shared::broken_b", [] { (void)broken_server->port; });
const proctor::Registration broken_c = proctor::test("shared::broken_c", [] { (void)broken_server.get(); });

struct Loop {
    int depth = 0;
};
const proctor::Shared<Loop> loop([] { return Loop{loop.get().depth + 1}; });
const proctor::Registration loop_user = proctor::test("shared::asks_for_itself", [] { (void)loop.get(); });

// Asked for only by the teardown test: its destructor fails the run.
struct Socket {
    ~Socket() noexcept(false) { throw std::runtime_error("socket still in use"); }
};
const proctor::Shared<Socket> socket_resource([] { return std::make_unique<Socket>(); });
const proctor::Registration socket_user = proctor::test("teardown::throws", [] { (void)socket_resource.get(); });

// A factory that ends the process: the run's report is completed as for any
// test that does.
struct Ends {};
const proctor::Shared<Ends> ends_the_process([]() -> Ends {
    std::cout << "about to exit\n";
    std::exit(3);
});
const proctor::Registration exit_user = proctor::test("zz_exit::in_factory", [] { (void)ends_the_process.get(); });

}  // namespace

int main() { proctor::run_registry(proctor::registered_tests()); }
