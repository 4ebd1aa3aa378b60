// Test support: a pipe between two threads as a pair of standard streams.
// A reader blocks until bytes arrive or the writing end is closed, as on a
// real pipe, so a test can feed a server a frame in pieces and wait for
// what it writes back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <istream>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace scenario::testing {

class Tubo {
 public:
  Tubo() : lettura_(*this), scrittura_(*this), in_(&lettura_), out_(&scrittura_) {}
  Tubo(const Tubo&) = delete;
  Tubo& operator=(const Tubo&) = delete;

  // The reading and the writing end.
  std::istream& ingresso() { return in_; }
  std::ostream& uscita() { return out_; }

  void scrivi(const std::string& byte) {
    {
      const std::lock_guard<std::mutex> chiave(mutex_);
      dati_ += byte;
    }
    cambiato_.notify_all();
  }
  // The end of the input, once what was written has been read.
  void chiudi() {
    {
      const std::lock_guard<std::mutex> chiave(mutex_);
      chiuso_ = true;
    }
    cambiato_.notify_all();
  }

  // Waits until `pronto` holds for everything written so far (and not yet
  // read from this end), or until `limite` has passed; returns whether it
  // held. The limit only keeps a failing test from hanging.
  bool aspetta(const std::function<bool(const std::string&)>& pronto,
               std::chrono::milliseconds limite = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> chiave(mutex_);
    return cambiato_.wait_for(chiave, limite, [&] { return pronto(dati_.substr(letti_)); });
  }
  // Everything written so far.
  std::string tutto() {
    const std::lock_guard<std::mutex> chiave(mutex_);
    return dati_;
  }

 private:
  class Lettura : public std::streambuf {
   public:
    explicit Lettura(Tubo& t) : t_(t) {}

   protected:
    int_type underflow() override {
      std::unique_lock<std::mutex> chiave(t_.mutex_);
      t_.cambiato_.wait(chiave, [&] { return t_.letti_ < t_.dati_.size() || t_.chiuso_; });
      if (t_.letti_ >= t_.dati_.size()) return traits_type::eof();
      corrente_ = t_.dati_[t_.letti_++];
      setg(&corrente_, &corrente_, &corrente_ + 1);
      return traits_type::to_int_type(corrente_);
    }

   private:
    Tubo& t_;
    char corrente_ = 0;
  };

  class Scrittura : public std::streambuf {
   public:
    explicit Scrittura(Tubo& t) : t_(t) {}

   protected:
    int_type overflow(int_type c) override {
      if (!traits_type::eq_int_type(c, traits_type::eof()))
        t_.scrivi(std::string(1, traits_type::to_char_type(c)));
      return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
      t_.scrivi(std::string(s, static_cast<std::size_t>(n)));
      return n;
    }

   private:
    Tubo& t_;
  };

  std::mutex mutex_;
  std::condition_variable cambiato_;
  std::string dati_;
  std::size_t letti_ = 0;
  bool chiuso_ = false;
  Lettura lettura_;
  Scrittura scrittura_;
  std::istream in_;
  std::ostream out_;
};

}  // namespace scenario::testing
