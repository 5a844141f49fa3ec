/*
 * Finds a largest pairing between the elements of a range and the matchers of an any-order check,
 * then reports what is left unpaired. The input is a table saying which element satisfies which
 * matcher. pair_elements builds a Pairing, runs pair_all once, then reads leftovers. pair_all
 * tries the elements in turn, and a later element may take an earlier one's matcher when that
 * element can move to another.
 */
#include <proctor/matchers.hpp>

namespace proctor::detail {
namespace {

// The largest size_t is never a valid index, so it marks an element or a matcher with no partner.
constexpr std::size_t unpaired = static_cast<std::size_t>(-1);

// The search for a longer chain of pairs from `element` (augmenting paths):
// takes a matcher that is free, or one whose element can move to another.
class Pairing {
public:
    // `matches` is row-major, one row of `matchers` bytes per element, nonzero where they match;
    // it is held by reference, so it must outlive the Pairing.
    Pairing(const std::vector<unsigned char>& matches, std::size_t elements, std::size_t matchers)
        : matches_(matches), matchers_(matchers), element_of_(matchers, unpaired), pair_of_(elements, unpaired) {}

    void pair_all() {
        for (std::size_t element = 0; element < pair_of_.size(); ++element) {
            // The visited marks reset for each start element, so within one search each matcher is
            // tried at most once.
            visited_.assign(matchers_, 0);
            pair_from(element);
        }
    }

    UnpairedElements leftovers() const {
        UnpairedElements left;
        for (std::size_t element = 0; element < pair_of_.size(); ++element) {
            if (pair_of_[element] == unpaired) left.elements.push_back(element);
        }
        for (std::size_t matcher = 0; matcher < matchers_; ++matcher) {
            if (element_of_[matcher] == unpaired) left.matchers.push_back(matcher);
        }
        return left;
    }

private:
    // Iterative, with an explicit stack, so that long ranges cannot exhaust the thread's stack.
    bool pair_from(std::size_t start) {
        struct Step {
            std::size_t element;
            std::size_t next_matcher;
        };
        std::vector<Step> path{{start, 0}};
        while (!path.empty()) {
            Step& step = path.back();
            bool advanced = false;
            for (; step.next_matcher < matchers_; ++step.next_matcher) {
                const std::size_t matcher = step.next_matcher;
                if (visited_[matcher] != 0 || matches_[step.element * matchers_ + matcher] == 0) continue;
                visited_[matcher] = 1;
                // Example with {1, 5} against (in range 0..9) and (equal to 1): 1 takes the range
                // matcher; 5 finds it taken, 1 moves on to (equal to 1), and 5 gets the range.
                if (element_of_[matcher] == unpaired) {
                    // Shift every pair along the path by one.
                    for (auto at = path.rbegin(); at != path.rend(); ++at) {
                        element_of_[at->next_matcher] = at->element;
                        pair_of_[at->element] = at->next_matcher;
                    }
                    return true;
                }
                // The taken matcher's element must move. The break leaves next_matcher on the
                // taken matcher, so the shift above pairs each element on the path with it.
                path.push_back({element_of_[matcher], 0});
                advanced = true;
                break;
            }
            if (!advanced) {
                path.pop_back();
                // After a branch fails, the parent skips the matcher that led into it.
                if (!path.empty()) ++path.back().next_matcher;
            }
        }
        return false;
    }

    const std::vector<unsigned char>& matches_;
    std::size_t matchers_;
    std::vector<std::size_t> element_of_;
    std::vector<std::size_t> pair_of_;
    std::vector<unsigned char> visited_;
};

}  // namespace

UnpairedElements pair_elements(const std::vector<unsigned char>& matches, std::size_t elements,
                               std::size_t matchers) {
    Pairing pairing(matches, elements, matchers);
    pairing.pair_all();
    return pairing.leftovers();
}

}  // namespace proctor::detail
