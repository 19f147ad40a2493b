// A MIDI controller on a JACK server, for the host tests (jalv-jack-test.py):
//   jack_control_change CLIENT DESTINATION CHANNEL NUMBER VALUE
// joins the running server (JACK_DEFAULT_SERVER; it never starts one) as CLIENT with one MIDI
// output, connects that output to the DESTINATION port, then sends the control change
// (channel 1..16, number and value 0..127) again every tenth of a second: a message a host
// drops while it is still starting is sent once more. It prints "sending" once connected and
// runs until it is ended (SIGTERM, SIGINT or its standard input closed), 60 s at most.
// Exit status: 0 ended, 1 bad arguments, 2 no server or no such port.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace
{

std::atomic<bool> g_Ended{false};

struct SSender
{
    jack_port_t* port = nullptr;
    unsigned char message[3] = {0, 0, 0};
    jack_nframes_t interval = 4800;
    jack_nframes_t untilNext = 0;
};

int Process(jack_nframes_t frames, void* argument)
{
    SSender& sender = *static_cast<SSender*>(argument);
    void* buffer = jack_port_get_buffer(sender.port, frames);
    jack_midi_clear_buffer(buffer);
    if (sender.untilNext < frames)
    {
        jack_midi_event_write(buffer, sender.untilNext, sender.message, sizeof sender.message);
        sender.untilNext += sender.interval;
    }
    sender.untilNext -= frames;
    return 0;
}

void End(int)
{
    g_Ended = true;
}

bool ReadNumber(const char* text, long low, long high, long& value)
{
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

} // namespace

int main(int argc, char** argv)
{
    long channel = 0;
    long number = 0;
    long value = 0;
    if (argc != 6 || !ReadNumber(argv[3], 1, 16, channel) || !ReadNumber(argv[4], 0, 127, number) ||
        !ReadNumber(argv[5], 0, 127, value))
    {
        std::fprintf(stderr, "usage: %s CLIENT DESTINATION CHANNEL(1-16) NUMBER VALUE\n", argv[0]);
        return 1;
    }
    jack_status_t status{};
    jack_client_t* client = jack_client_open(argv[1], JackNoStartServer, &status);
    if (client == nullptr)
    {
        std::fprintf(stderr, "%s: no JACK server to join (status 0x%x)\n", argv[0],
                     static_cast<unsigned>(status));
        return 2;
    }
    SSender sender;
    sender.message[0] = static_cast<unsigned char>(0xB0 | (channel - 1));
    sender.message[1] = static_cast<unsigned char>(number);
    sender.message[2] = static_cast<unsigned char>(value);
    sender.interval = jack_get_sample_rate(client) / 10;
    sender.port = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (sender.port == nullptr || jack_set_process_callback(client, Process, &sender) != 0 ||
        jack_activate(client) != 0)
    {
        std::fprintf(stderr, "%s: could not start the MIDI output\n", argv[0]);
        jack_client_close(client);
        return 2;
    }
    if (jack_connect(client, jack_port_name(sender.port), argv[2]) != 0)
    {
        std::fprintf(stderr, "%s: could not connect to %s\n", argv[0], argv[2]);
        jack_client_close(client);
        return 2;
    }
    std::signal(SIGTERM, End);
    std::signal(SIGINT, End);
    std::printf("sending\n");
    std::fflush(stdout);
    pollfd input{STDIN_FILENO, POLLIN, 0};
    for (int tenths = 0; tenths < 600 && !g_Ended; ++tenths)
    {
        char byte = 0;
        if (poll(&input, 1, 100) > 0 && read(STDIN_FILENO, &byte, 1) <= 0)
            break;
    }
    jack_client_close(client);
    return 0;
}
