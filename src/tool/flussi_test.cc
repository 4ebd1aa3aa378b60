// Streams are streams: "-" and the names of the process's own streams as an
// output are written where the stream stands, never replaced; a link to one
// of them reaches it and stays a link; "-" as an input reads the standard
// input.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/cartella_temporanea.h"
#include "testing/compila_testi.h"
#include "testing/processo.h"
#include "tool/esegui_prova.h"

namespace scenario::tool {
namespace {

namespace fs = std::filesystem;
using testing::CartellaTemporanea;
using testing::scenario;

const std::string stazioni = "Vela_Colle Ombra_40318.sim";

std::vector<std::string> nomi_in(const std::string& cartella) {
  std::vector<std::string> nomi;
  for (const auto& voce : fs::directory_iterator(cartella)) nomi.push_back(voce.path().filename());
  std::sort(nomi.begin(), nomi.end());
  return nomi;
}

// The built-in scenario compiled into compilati/, the JSON of its station
// file beside it, and the author's texts in autore/.
class Flussi : public ::testing::Test {
 protected:
  void SetUp() override {
    c_.scrivi("autore/linea.txt", testing::testo_linea_predefinito());
    c_.scrivi("autore/servizio.txt", testing::testo_servizio_predefinito());
    ASSERT_EQ(scenario({"compila", "--linea", c_ / "autore/linea.txt", "--servizio",
                        c_ / "autore/servizio.txt", "-o", c_ / "compilati"})
                  .stato,
              0);
    const auto json = scenario({"mostra", "--json", c_ / ("compilati/" + stazioni)});
    ASSERT_EQ(json.stato, 0);
    c_.scrivi("stazioni.json", json.out);
  }

  // What each command that writes one file writes, with its output last.
  std::vector<std::pair<const char*, std::vector<std::string>>> comandi() const {
    return {{"disegna", {"disegna", c_ / "compilati", "-o"}},
            {"vedi", {"vedi", c_ / "compilati", "--uscita"}},
            {"codifica", {"codifica", c_ / "stazioni.json", "-o"}}};
  }

  CartellaTemporanea c_;
};

TEST_F(Flussi, StreamNamesAndLinksToThemAreWrittenAsTheStreamsAndLeftInPlace) {
  fs::create_directories(c_ / "collegamenti");
  fs::create_symlink("/dev/stdout", c_ / "collegamenti/a_stdout");
  fs::create_symlink("/dev/stderr", c_ / "collegamenti/a_stderr");
  fs::create_symlink("a_stdout", c_ / "collegamenti/a_un_collegamento");
  fs::create_symlink("/proc/self/fd/1", c_ / "collegamenti/a_proc");
  const auto prima = nomi_in(c_ / "collegamenti");
  const struct {
    std::string uscita;
    bool su_errore;
  } uscite[] = {
      {"-", false},
      {"/dev/stdout", false},
      {"/dev/fd/1", false},
      {"/dev/stderr", true},
      {c_ / "collegamenti/a_stdout", false},
      {c_ / "collegamenti/a_stderr", true},
      {c_ / "collegamenti/a_un_collegamento", false},
      {c_ / "collegamenti/a_proc", false},
  };
  for (auto [nome, args] : comandi()) {
    auto su_file = args;
    su_file.push_back(c_ / "su_file");
    ASSERT_EQ(scenario(su_file).stato, 0) << nome;
    const std::string attesi = c_.leggi("su_file");
    for (const auto& u : uscite) {
      SCOPED_TRACE(std::string(nome) + " into " + u.uscita);
      auto su_stream = args;
      su_stream.push_back(u.uscita);
      const auto esito = scenario(su_stream);
      EXPECT_EQ(esito.stato, 0);
      // The bytes and nothing else: no "scritto:" line inside them.
      EXPECT_TRUE((u.su_errore ? esito.err : esito.out) == attesi);
      EXPECT_EQ(u.su_errore ? esito.out : esito.err, "");
    }
  }
  EXPECT_EQ(nomi_in(c_ / "collegamenti"), prima);
  for (const auto& nome : prima) EXPECT_TRUE(fs::is_symlink(c_ / ("collegamenti/" + nome))) << nome;
  EXPECT_EQ(fs::read_symlink(c_ / "collegamenti/a_stdout"), "/dev/stdout");
  EXPECT_TRUE(fs::is_symlink("/dev/stdout"));
}

// /dev/fd/N is the descriptor itself: its bytes go where it stands, into
// the file it has open, which is neither replaced nor truncated.
TEST_F(Flussi, AnOpenDescriptorIsWrittenWhereItStands) {
  c_.scrivi("aperto", "prima ");
  const int fd = ::open((c_ / "aperto").c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  struct stat prima {};
  ASSERT_EQ(::stat((c_ / "aperto").c_str(), &prima), 0);
  const auto esito = scenario({"codifica", c_ / "stazioni.json", "-o", "/dev/fd/" + std::to_string(fd)});
  ::close(fd);
  EXPECT_EQ(esito.stato, 0) << esito.err;
  EXPECT_EQ(esito.out, "");
  EXPECT_TRUE(c_.leggi("aperto") == "prima " + c_.leggi("compilati/" + stazioni));
  struct stat dopo {};
  ASSERT_EQ(::stat((c_ / "aperto").c_str(), &dopo), 0);
  EXPECT_EQ(dopo.st_ino, prima.st_ino);

  const auto chiuso = scenario({"codifica", c_ / "stazioni.json", "-o", "/dev/fd/" + std::to_string(fd)});
  EXPECT_EQ(chiuso.stato, 3);
  EXPECT_NE(chiuso.err.find("impossibile scrivere '/dev/fd/" + std::to_string(fd) + "': Bad file descriptor"),
            std::string::npos)
      << chiuso.err;
}

// A file named "-" is still reached as "./-"; a link to a file is still
// replaced, not followed.
TEST_F(Flussi, OnlyStreamsAreStreams) {
  c_.scrivi("vittima", "the victim's bytes");
  fs::create_symlink(c_ / "vittima", c_ / "a_un_file");
  ASSERT_EQ(scenario({"codifica", c_ / "stazioni.json", "-o", c_ / "a_un_file"}).stato, 0);
  EXPECT_FALSE(fs::is_symlink(c_ / "a_un_file"));
  EXPECT_EQ(c_.leggi("vittima"), "the victim's bytes");
  const auto esito = scenario({"codifica", c_ / "stazioni.json", "-o", c_ / "-"});
  EXPECT_EQ(esito.stato, 0);
  EXPECT_EQ(esito.out, "scritto: " + (c_ / "-") + "\n");
  EXPECT_TRUE(c_.leggi("-") == c_.leggi("compilati/" + stazioni));
}

// "-" as an input, from a process's own standard input: the same output as
// the file it was fed from.
TEST_F(Flussi, DashAsAnInputReadsTheStandardInput) {
  const auto da_file = [&](std::vector<std::string> args, const std::string& uscita) {
    args.insert(args.begin(), SCENARIO_EXE);
    return testing::esegui_processo({args, "", "/dev/null", uscita, c_ / "err"});
  };
  const auto da_ingresso = [&](std::vector<std::string> args, const std::string& ingresso,
                               const std::string& uscita) {
    args.insert(args.begin(), SCENARIO_EXE);
    return testing::esegui_processo({args, "", ingresso, uscita, c_ / "err"});
  };
  const std::string sim = c_ / ("compilati/" + stazioni);
  ASSERT_EQ(da_file({"mostra", sim}, c_ / "mostra.file"), 0);
  ASSERT_EQ(da_ingresso({"mostra", "--tipo", "stazioni", "-"}, sim, c_ / "mostra.ingresso"), 0);
  EXPECT_EQ(c_.leggi("mostra.ingresso"), c_.leggi("mostra.file"));

  ASSERT_EQ(da_ingresso({"codifica", "-", "-o", c_ / "da_ingresso.sim"}, c_ / "stazioni.json", "/dev/null"),
            0);
  EXPECT_TRUE(c_.leggi("da_ingresso.sim") == c_.leggi("compilati/" + stazioni));
  // From standard input into a file named "-" where it runs: no input is that file.
  ASSERT_EQ(testing::esegui_processo({{SCENARIO_EXE, "codifica", "-", "-o", "./-"},
                                      c_.percorso().string(),
                                      c_ / "stazioni.json",
                                      "/dev/null",
                                      c_ / "err"}),
            0)
      << c_.leggi("err");
  EXPECT_TRUE(c_.leggi("-") == c_.leggi("compilati/" + stazioni));

  for (const char* quale : {"--linea", "--servizio"}) {
    SCOPED_TRACE(quale);
    const bool linea = std::string(quale) == "--linea";
    fs::remove_all(c_ / "da_ingresso");
    ASSERT_EQ(da_ingresso({"compila", "--linea", linea ? "-" : c_ / "autore/linea.txt", "--servizio",
                           linea ? c_ / "autore/servizio.txt" : "-", "-o", c_ / "da_ingresso"},
                          c_ / (linea ? "autore/linea.txt" : "autore/servizio.txt"), "/dev/null"),
              0)
        << c_.leggi("err");
    for (const auto& nome : nomi_in(c_ / "compilati")) {
      EXPECT_TRUE(c_.leggi("da_ingresso/" + nome) == c_.leggi("compilati/" + nome)) << nome;
    }
  }
  EXPECT_EQ(
      da_ingresso({"compila", "--linea", "-", "--servizio", "-", "-o", c_ / "x"}, "/dev/null", "/dev/null"),
      64);
  EXPECT_FALSE(fs::exists(c_ / "x"));
}

// As root the system's /dev/stdout link is as writable as any file: it is
// written through, never replaced.
TEST_F(Flussi, TheSystemsStdoutLinkStaysALink) {
  ASSERT_EQ(testing::esegui_processo({{SCENARIO_EXE, "codifica", c_ / "stazioni.json", "-o", "/dev/stdout"},
                                      "",
                                      "/dev/null",
                                      c_ / "uscita",
                                      c_ / "err"}),
            0)
      << c_.leggi("err");
  EXPECT_TRUE(c_.leggi("uscita") == c_.leggi("compilati/" + stazioni));
  struct stat info {};
  ASSERT_EQ(::lstat("/dev/stdout", &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
}

}  // namespace
}  // namespace scenario::tool
