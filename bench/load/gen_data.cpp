// vz3-gen-data PATH LINES [STEP_SECONDS] [START "YYYY-MM-DD HH:MM:SS"]
// Writes a data file as VZ3 logs it: a furnace following a repeating ramp-and-soak profile, one line
// per step, CR LF. Deterministic, so benchmark runs and screenshots see the same file.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Set value of a 9-hour profile: ramp up, soak, ramp higher, soak, cool down.
double profile(long t)
{
    const double h = double(t % (9 * 3600)) / 3600.0;
    if (h < 1.5) return 25 + (250 - 25) * h / 1.5;
    if (h < 4.0) return 250;
    if (h < 5.0) return 250 + 150 * (h - 4.0);
    if (h < 7.0) return 400;
    return 400 - (400 - 25) * (h - 7.0) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: vz3-gen-data PATH LINES [STEP_SECONDS] [START]\n");
        return 2;
    }
    const long lines = std::atol(argv[2]);
    const long step = argc > 3 ? std::atol(argv[3]) : 1;
    std::tm start{};
    start.tm_year = 2024 - 1900;
    start.tm_mon = 4;
    start.tm_mday = 1;
    if (argc > 4)
        std::sscanf(argv[4], "%d-%d-%d %d:%d:%d", &start.tm_year, &start.tm_mon, &start.tm_mday, &start.tm_hour,
                    &start.tm_min, &start.tm_sec),
            start.tm_year -= 1900, start.tm_mon -= 1;
    const std::time_t t0 = timegm(&start);

    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) {
        std::perror(argv[1]);
        return 1;
    }
    std::setvbuf(f, nullptr, _IOFBF, 1 << 20);
    double pv = 25, integral = 0;
    unsigned noise = 12345;
    auto rnd = [&noise] {
        noise = noise * 1103515245u + 12345u;
        return double((noise >> 8) & 0xFFFF) / 65535.0 - 0.5;
    };
    for (long i = 0; i < lines; ++i) {
        const long t = i * step;
        const double sv = profile(t);
        const double error = sv - pv;
        integral = std::fmin(std::fmax(integral + error * step * 0.002, -40), 60);
        double mv = std::fmin(std::fmax(2.5 * error + integral + 20 + rnd() * 2, 0), 100);
        // The furnace heats with MV and loses heat to the room.
        pv += step * (mv * 0.012 - (pv - 25) * 0.0022) + rnd() * 0.3;
        const std::time_t now = t0 + t;
        std::tm tm{};
        gmtime_r(&now, &tm);
        std::fprintf(f, "%04d-%02d-%02d\t%02d:%02d:%02d\t%.1f\t%.1f\t%.1f\r\n", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, sv, pv, std::round(mv * 10) / 10);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
