#pragma once

#include <gtest/gtest.h>
#include <string>

namespace testing_support {

// The two engines a data database can live on: the embedded file, or a PostgreSQL server.
enum class Engine { File, Server };

inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::File ? "File" : "Server";
}

inline const auto BothEngines = ::testing::Values(Engine::File, Engine::Server);

} // namespace testing_support
