/*
 * Eight threads parse and build formulas at the same time, fifty rounds each, covering a
 * one-variable function, a constant, a two-variable function with a parameter, and two texts that
 * must fail. The threads share just an atomic counter of wrong results, which the main thread
 * checks once all of them have been joined.
 */
#include "Zephal/Math/FormulaBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace Zephal::Math;

// Every parse has its own recognizers and every build its own objects: formulas are built on
// several threads at once, and the shared library instances are only read (cloned).
TEST(FormulaBuilderMT, ThreadsParseAndBuildAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 50;
    std::atomic<int> wrong(0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The thread number is captured by value because the loop goes on changing it. The counter
        // is captured by reference and outlives the threads, since they are joined before the test
        // returns.
        threads.emplace_back(
            [t, &wrong]()
            {
                const std::string deep = std::string(1000, '(') + "1" + std::string(1000, ')');
                for (int round = 0; round < kRounds; ++round)
                {
                    const float k = static_cast<float>(t + round);
                    const std::string text = "2 * x + " + std::to_string(t + round);
                    std::unique_ptr<IFunction> function(
                        CreateFunctionFromFormula(text.c_str(), "x"));
                    // The sums are small whole numbers, exact in float: thread 7 in round 49
                    // expects 6 + 56 = 62.
                    if (function == nullptr || function->Evaluate(3.0f) != 6.0f + k)
                        ++wrong;

                    std::unique_ptr<IConstant> constant(
                        CreateConstantFromFormula("max(1, 2) + sqrt(16) * -2^2 - pi"));
                    // Negation binds tighter than the power, so the middle term is 4 * (-2)^2 =
                    // 16.
                    if (constant == nullptr || constant->GetValue() != 2.0f + 16.0f - 3.14159274f)
                        ++wrong;

                    std::unique_ptr<TIParametrizedFunction<IBinaryFunction>> surface(
                        CreateParametrizedBinaryFunctionFromFormula("s(x, y) * gain", "x", "y"));
                    // The unbound s gives the average of its arguments, (1 + 3) / 2 = 2, which
                    // gain then scales by k.
                    if (surface == nullptr || !surface->SetConstantParameter("gain", k) ||
                        surface->GetFunction()->Evaluate(1.0f, 3.0f) != 2.0f * k)
                        ++wrong;

                    if (CreateConstantFromFormula(deep.c_str()) != nullptr)
                        ++wrong;
                    if (CreateConstantFromFormula("1 +") != nullptr)
                        ++wrong;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}
