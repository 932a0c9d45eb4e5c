#pragma once

#include "kelvra/ipc/transport.hpp"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <utility>

namespace kelvra::ipc {

// Two connected ends of a local stream socket, as a console and a renderer
// see them after connecting.
inline std::pair<Connection, Connection> connected_pair()
{
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    return { Connection(fds[0]), Connection(fds[1]) };
}

}
