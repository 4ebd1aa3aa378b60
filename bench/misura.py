#!/usr/bin/env python3
"""Times the programs against the floor of their job, and the tool's other
commands against the compile, every row of the targets in one run.

The floor (bench/pavimento.cc) writes the very files a program writes, into
a fresh folder, the safe way the programs do and nothing else: for each
file a new temporary in the folder, one write, a flush to the device
(fsync), a rename; then one flush of the folder.

(a) genera_scenario in a fresh folder, against the floor writing its six
    files;
(b) scenario compila on the largest scenario (bench/scenario_massimo.py),
    against the floor writing its three files: on the disk of the build
    folder, on the same with every flush turned off (senza_fsync.so
    preloaded in both), and on a file system in memory (/dev/shm), where a
    flush costs nothing and the work shows whole;
then, on the largest scenario, each against the command it is held to:
    verifica of its set / controlla of its texts,
    mostra --json of its plan / compila,
    vedi of its set with its texts / compila,
    decompila of its set / compila of the texts it gives back;
each pair run turn by turn (the order swapped every other time), the
medians of the runs compared ('paired': the median of the ratios of each
pair). Beside them, for information: cp of the six files and cat of the
three into a fresh folder, neither of which flushes, and the disk's flush
of the largest set (the floor with its flushes less the floor without).

Memory: the peak resident memory of (b) against that of compiling the
built-in texts, and those of mostra --json, vedi and disegna on the largest
scenario.

Every program runs under bench/cronometro.cc, which times it and reads its
peak memory.

Usage: misura.py BUILD_DIR [--runs N]   exit status 1 when a target is missed
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

import scenario_massimo

RADICE = Path(__file__).resolve().parent.parent
NOME = "Vela_Colle Ombra"
TRENO = "40318"
FILE_GENERATORE = [
    f"{NOME}_{TRENO}_note.txt",
    f"{NOME}_{TRENO}_rallentamenti.txt",
    f"{NOME}_{TRENO}_scheda_treno.txt",
    f"{NOME}_linea.dat",
    f"{NOME}_{TRENO}.sim",
    f"{NOME}_{TRENO}.dat",
]
FILE_COMPILATI = FILE_GENERATORE[3:]

TARGET_GENERATORE = 1.2
TARGET_COMPILA = 1.1  # on any disk
TARGET_VERIFICA = 2.0  # times controlla of the texts
TARGET_MOSTRA = 3.0  # times compila
TARGET_VEDI = 2.0  # times compila
TARGET_MEMORIA = 8 * 2**20  # bytes above the compile of the built-in texts
TARGET_MEMORIA_MOSTRA = 32 * 2**20  # bytes of peak memory for the largest plan's JSON
TARGET_MEMORIA_VEDI = 32 * 2**20
TARGET_MEMORIA_DISEGNA = 32 * 2**20
MEMORIA_VELOCE = Path("/dev/shm")  # a file system in memory, where there is one
TARGET_DECOMPILA = 3.0  # times the compile of the texts it gives back


class Programmi:
    def __init__(self, build):
        self.build = build
        self.bin = build / "bin"
        self.senza_fsync = dict(os.environ, LD_PRELOAD=str(build / "bench" / "senza_fsync.so"))
        self.risultato = None  # where cronometro writes, outside every timed folder


def esegui(programmi, comando, cartella, ambiente=None, uscita=None):
    """Runs one command under cronometro; returns (seconds, peak resident bytes)."""
    risultato = programmi.risultato
    processo = subprocess.run([str(programmi.bin / "cronometro"), str(risultato), *comando], cwd=cartella,
                              env=ambiente, stdin=subprocess.DEVNULL, stdout=uscita or subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    if processo.returncode != 0:
        sys.exit(f"{' '.join(comando)}: exit status {processo.returncode}\n"
                 f"{processo.stderr.decode(errors='replace')}")
    secondi, kib = risultato.read_text().split()
    risultato.unlink()
    return float(secondi), int(kib) * 1024


def elimina(*percorsi):
    """Removes a run's files once it is timed: 20 MB a file soon fill the disk."""
    for percorso in percorsi:
        if percorso.is_dir():
            shutil.rmtree(percorso)
        elif percorso.exists():
            percorso.unlink()


class Coppia:
    """A program and its baseline, timed turn by turn."""

    def __init__(self, nome, base, target=None):
        self.nome = nome
        self.base_nome = base
        self.target = target
        self.programma = []
        self.base = []
        self.memoria = []

    def rapporto(self):
        return statistics.median(self.programma) / statistics.median(self.base)

    def rapporto_appaiato(self):
        return statistics.median(p / b for p, b in zip(self.programma, self.base))

    def mancato(self):
        return self.target is not None and self.rapporto() > self.target


def dispersione(valori):
    """The interquartile range as a share of the median."""
    quartili = statistics.quantiles(valori, n=4)
    return (quartili[2] - quartili[0]) / statistics.median(valori)


def giri_alternati(giri, programma, base):
    """Runs both, the program first on even turns and the baseline first on odd ones."""
    for giro in range(giri):
        if giro % 2 == 0:
            programma(giro)
            base(giro)
        else:
            base(giro)
            programma(giro)


def misura_generatore(programmi, giri, radice, riferimento, ambiente, contro_cp, dove="", target=None):
    if contro_cp:
        coppia = Coppia("(a) genera_scenario", "cp of its six files")
    else:
        coppia = Coppia("(a) genera_scenario", "the floor" + dove, target)

    def programma(giro):
        cartella = radice / f"genera_{giro}"
        cartella.mkdir()
        shutil.copy2(programmi.bin / "genera_scenario", cartella)
        secondi, memoria = esegui(programmi, [str(cartella / "genera_scenario")], cartella, ambiente)
        coppia.programma.append(secondi)
        coppia.memoria.append(memoria)
        elimina(cartella)

    def base(giro):
        destinazione = radice / f"base_{giro}"
        destinazione.mkdir()
        sorgenti = [str(riferimento / nome) for nome in FILE_GENERATORE]
        comando = ["cp", *sorgenti, str(destinazione)] if contro_cp else \
            [str(programmi.bin / "pavimento"), str(destinazione), *sorgenti]
        secondi, _ = esegui(programmi, comando, radice, ambiente)
        coppia.base.append(secondi)
        elimina(destinazione)

    giri_alternati(giri, programma, base)
    return coppia


def comando_compila(programmi, testi, uscita):
    return [str(programmi.bin / "scenario"), "compila", "--linea", str(testi / "linea.txt"),
            "--servizio", str(testi / "servizio.txt"), "--uscita", str(uscita)]


def misura_compilatore(programmi, giri, radice, testi, riferimento, ambiente, contro_cat, dove="", target=None):
    if contro_cat:
        coppia = Coppia("(b) scenario compila", "cat of its three files")
    else:
        coppia = Coppia("(b) scenario compila", "the floor" + dove, target)

    def programma(giro):
        # The tool is given its own copy of the texts each time.
        ingresso = radice / f"testi_{giro}"
        shutil.copytree(testi, ingresso)
        uscita = radice / f"compila_{giro}"
        uscita.mkdir()
        secondi, memoria = esegui(programmi, comando_compila(programmi, ingresso, uscita), radice, ambiente)
        coppia.programma.append(secondi)
        coppia.memoria.append(memoria)
        elimina(ingresso, uscita)

    def base(giro):
        destinazione = radice / f"base_{giro}"
        destinazione.mkdir()
        sorgenti = [str(riferimento / nome) for nome in FILE_COMPILATI]
        if contro_cat:
            with open(destinazione / "cat.dat", "wb") as unito:
                secondi, _ = esegui(programmi, ["cat", *sorgenti], radice, ambiente, uscita=unito)
        else:
            secondi, _ = esegui(programmi, [str(programmi.bin / "pavimento"), str(destinazione), *sorgenti],
                                radice, ambiente)
        coppia.base.append(secondi)
        elimina(destinazione)

    giri_alternati(giri, programma, base)
    return coppia


def misura_comando(programmi, giri, radice, nome, comando, base_nome, base, target, su_file=None):
    """A command of the tool against another, turn by turn; `comando` and
    `base` take the turn's folder and return the command line. With
    `su_file` the command's standard output goes to that file in the
    folder, as a script would keep it."""
    coppia = Coppia(nome, base_nome, target)

    def esegui_in(riga, giro, valori, memoria=None):
        cartella = radice / f"{nome.split()[0]}_{giro}"
        cartella.mkdir()
        if su_file and valori is coppia.programma:
            with open(cartella / su_file, "wb") as uscita:
                secondi, picco = esegui(programmi, riga(cartella), radice, uscita=uscita)
        else:
            secondi, picco = esegui(programmi, riga(cartella), radice)
        valori.append(secondi)
        if memoria is not None:
            memoria.append(picco)
        elimina(cartella)

    giri_alternati(giri, lambda g: esegui_in(comando, g, coppia.programma, coppia.memoria),
                   lambda g: esegui_in(base, g, coppia.base))
    return coppia


def comandi_del_tool(programmi, giri, radice, testi, compilati):
    """verifica / controlla, mostra --json / compila, vedi / compila, decompila / compila, on the
    largest scenario."""
    scenario = str(programmi.bin / "scenario")
    piano = str(compilati / f"{NOME}_linea.dat")
    testi_opzioni = ["--linea", str(testi / "linea.txt"), "--servizio", str(testi / "servizio.txt")]

    def compila(cartella):
        return comando_compila(programmi, testi, cartella)

    return [
        misura_comando(programmi, giri, radice, "verifica of its set", lambda c: [scenario, "verifica", str(compilati)],
                       "controlla of its texts", lambda c: [scenario, "controlla", *testi_opzioni],
                       TARGET_VERIFICA),
        misura_comando(programmi, giri, radice, "mostra --json of its plan",
                       lambda c: [scenario, "mostra", "--json", piano], "compila", compila, TARGET_MOSTRA,
                       su_file="piano.json"),
        misura_comando(programmi, giri, radice, "vedi with its texts",
                       lambda c: [scenario, "vedi", str(compilati), "--uscita", str(c / "vedi.html"),
                                  *testi_opzioni], "compila", compila, TARGET_VEDI),
        misura_comando(programmi, giri, radice, "decompila of its set",
                       lambda c: [scenario, "decompila", str(compilati), "--uscita", str(c / "testi")], "compila",
                       compila, TARGET_DECOMPILA),
    ]


def memoria_predefiniti(programmi, radice, giri):
    """Peak resident memory of scenario compila on the built-in texts."""
    picchi = []
    for giro in range(giri):
        uscita = radice / f"predefiniti_{giro}"
        uscita.mkdir()
        comando = [str(programmi.bin / "scenario"), "compila", "--linea",
                   str(RADICE / "src/route/testdata/linea.txt"), "--servizio",
                   str(RADICE / "src/service/testdata/servizio.txt"), "--uscita", str(uscita)]
        picchi.append(esegui(programmi, comando, radice)[1])
        elimina(uscita)
    return max(picchi)


def memoria_disegna(programmi, radice, compilati, giri):
    """Peak resident memory of scenario disegna of the largest scenario."""
    picchi = []
    for _ in range(giri):
        svg = radice / "linea.svg"
        picchi.append(esegui(programmi, [str(programmi.bin / "scenario"), "disegna", str(compilati), "--uscita",
                                         str(svg)], radice)[1])
        elimina(svg)
    return max(picchi)


def riferimenti(programmi, radice, testi):
    """The files the floor writes: one run of each program, flushes off."""
    generatore = radice / "riferimento_genera"
    generatore.mkdir()
    shutil.copy2(programmi.bin / "genera_scenario", generatore)
    esegui(programmi, [str(generatore / "genera_scenario")], generatore, programmi.senza_fsync)
    compilati = radice / "riferimento_compila"
    compilati.mkdir()
    esegui(programmi, comando_compila(programmi, testi, compilati), radice, programmi.senza_fsync)
    return generatore, compilati


def macchina():
    modello = "?"
    with open("/proc/cpuinfo") as cpu:
        for riga in cpu:
            if riga.startswith("model name"):
                modello = riga.split(":", 1)[1].strip()
                break
    return f"{os.cpu_count()} CPUs ({modello}), Linux {platform.release()}"


def disco(cartella):
    """The file system a folder is on, as /proc/mounts names it."""
    migliore, tipo = "", "?"
    try:
        with open("/proc/mounts") as montaggi:
            for riga in montaggi:
                campi = riga.split()
                if len(campi) >= 3 and str(cartella).startswith(campi[1]) and len(campi[1]) >= len(migliore):
                    migliore, tipo = campi[1], f"{campi[2]} on {campi[0]}"
    except OSError:
        pass
    return tipo


def ms(valori):
    return f"{statistics.median(valori) * 1000:7.1f}"


def mib(byte):
    return f"{byte / 2**20:.1f} MiB"


class Esiti:
    """Every target of the run: what was measured and whether it was met."""

    def __init__(self):
        self.righe = []

    def aggiungi(self, nome, misurato, target, mancato):
        self.righe.append((nome, misurato, target, "MISSED" if mancato else "ok"))
        return mancato

    def stampa(self, file=None):
        if file is None:
            print(f"{'target':58} {'measured':>22}  {'target':>14}")
        for nome, misurato, target, esito in self.righe:
            print(f"{nome:58} {misurato:>22}  {target:>14}  {esito}", file=file)

    def mancati(self):
        return sum(esito != "ok" for *_, esito in self.righe)


def stampa(coppie):
    print(f"{'median of the runs, ms':58} {'program':>8} {'baseline':>8} {'ratio':>6} {'paired':>6}")
    for coppia in coppie:
        nome = f"{coppia.nome} / {coppia.base_nome}"
        print(f"{nome:58} {ms(coppia.programma)} {ms(coppia.base)} {coppia.rapporto():6.2f} "
              f"{coppia.rapporto_appaiato():6.2f}")


def main():
    argomenti = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    argomenti.add_argument("build")
    argomenti.add_argument("--runs", type=int, default=21)
    argomenti.add_argument("--esiti", help="a file to write the targets' lines to, for bench/run's summary")
    opzioni = argomenti.parse_args()
    if opzioni.runs < 3:
        sys.exit("misura.py: --runs takes at least 3")
    programmi = Programmi(Path(opzioni.build).resolve())
    veloce = MEMORIA_VELOCE if MEMORIA_VELOCE.is_dir() and os.access(MEMORIA_VELOCE, os.W_OK) else None

    with tempfile.TemporaryDirectory(prefix="scenario-bench-", dir=programmi.build) as temporanea, \
            tempfile.TemporaryDirectory(prefix="scenario-bench-", dir=veloce) as in_memoria:
        radice = Path(temporanea)
        programmi.risultato = radice / "cronometro.txt"
        testi = radice / "massimo"
        scenario_massimo.scrivi_scenario(testi)
        generatore, compilati = riferimenti(programmi, radice, testi)
        dimensioni = {nome: (compilati / nome).stat().st_size for nome in FILE_COMPILATI}
        giri = opzioni.runs

        def cartella(nome, sotto=radice):
            c = sotto / nome
            c.mkdir()
            return c

        a = misura_generatore(programmi, giri, cartella("con_fsync_a"), generatore, None, False,
                              target=TARGET_GENERATORE)
        b = misura_compilatore(programmi, giri, cartella("con_fsync_b"), testi, compilati, None, False,
                               target=TARGET_COMPILA)
        a_senza = misura_generatore(programmi, giri, cartella("senza_fsync_a"), generatore,
                                    programmi.senza_fsync, False, ", both without flushes")
        b_senza = misura_compilatore(programmi, giri, cartella("senza_fsync_b"), testi, compilati,
                                     programmi.senza_fsync, False, ", both without flushes", TARGET_COMPILA)
        b_memoria = None
        if veloce:
            b_memoria = misura_compilatore(programmi, giri, cartella("b", Path(in_memoria)), testi, compilati,
                                           None, False, f", in memory ({veloce})", TARGET_COMPILA)
        a_cp = misura_generatore(programmi, giri, cartella("copie_a"), generatore, None, True)
        b_cat = misura_compilatore(programmi, giri, cartella("copie_b"), testi, compilati, None, True)
        comandi = comandi_del_tool(programmi, giri, cartella("comandi"), testi, compilati)


        predefiniti = memoria_predefiniti(programmi, radice, 5)
        disegna = memoria_disegna(programmi, radice, compilati, 3)

    print(f"Machine: {macchina()}; the build folder on {disco(programmi.build)}")
    print(f"{giri} runs of each program and baseline, turn by turn; 'paired' is the median of the ratios of "
          f"each pair.")
    print()
    stampa([a, b, a_senza, b_senza] + ([b_memoria] if b_memoria else []) + [a_cp, b_cat] + comandi)
    print()
    # The flush the floor waits for: its time with flushes less its time without.
    flush_b = statistics.median(b.base) - statistics.median(b_senza.base)
    flush_a = statistics.median(a.base) - statistics.median(a_senza.base)
    print(f"This disk's flush (the floor with flushes less the floor without): {flush_b * 1000:.1f} ms for the "
          f"largest set's three files, {flush_a * 1000:.1f} ms for the generator's six")
    print(f"The floor's own spread (interquartile range over the median): (a) {dispersione(a.base):.0%}, "
          f"(b) {dispersione(b.base):.0%}; the programs': (a) {dispersione(a.programma):.0%}, "
          f"(b) {dispersione(b.programma):.0%}")
    print("Files written by scenario compila:",
          ", ".join(f"{nome} {byte:,} B" for nome, byte in dimensioni.items()))
    print()

    esiti = Esiti()

    def rapporto(coppia):
        return f"{coppia.rapporto():.2f} (paired {coppia.rapporto_appaiato():.2f})"

    esiti.aggiungi("(a) genera_scenario / the floor", rapporto(a), f"<= {TARGET_GENERATORE}", a.mancato())
    for coppia in [b, b_senza] + ([b_memoria] if b_memoria else []):
        esiti.aggiungi(f"(b) compila / the floor{coppia.base_nome[len('the floor'):]}", rapporto(coppia),
                       f"<= {TARGET_COMPILA}", coppia.mancato())
    for coppia in comandi:
        esiti.aggiungi(f"{coppia.nome} / {coppia.base_nome}",
                       f"{ms(coppia.programma).strip()} ms, {rapporto(coppia)}", f"<= {coppia.target}",
                       coppia.mancato())
    picco = max(b.memoria)
    esiti.aggiungi(f"(b) peak memory above the built-in texts' {mib(predefiniti)}",
                   f"{mib(picco - predefiniti)} ({mib(picco)})", f"<= {mib(TARGET_MEMORIA)}",
                   picco - predefiniti > TARGET_MEMORIA)
    mostra, vedi = comandi[1], comandi[2]
    esiti.aggiungi("mostra --json of the largest plan: peak memory", mib(max(mostra.memoria)),
                   f"<= {mib(TARGET_MEMORIA_MOSTRA)}", max(mostra.memoria) > TARGET_MEMORIA_MOSTRA)
    esiti.aggiungi("vedi with the texts: peak memory", mib(max(vedi.memoria)), f"<= {mib(TARGET_MEMORIA_VEDI)}",
                   max(vedi.memoria) > TARGET_MEMORIA_VEDI)
    esiti.aggiungi("disegna: peak memory", mib(disegna), f"<= {mib(TARGET_MEMORIA_DISEGNA)}",
                   disegna > TARGET_MEMORIA_DISEGNA)
    esiti.stampa()
    if opzioni.esiti:
        with open(opzioni.esiti, "w") as file:
            print(f"{'target':58} {'measured':>22}  {'target':>14}", file=file)
            print(f"{'this disk: flush of the largest set (floor with less without)':58} "
                  f"{flush_b * 1000:19.1f} ms", file=file)
            esiti.stampa(file)
    print(f"Peak resident memory of (a): {mib(max(a.memoria))}")
    return 1 if esiti.mancati() else 0


if __name__ == "__main__":
    sys.exit(main())
