;;; scenario-mode.el --- The description texts of the scenario generator -*- lexical-binding: t -*-

;; Version: 0.1.0
;; Package-Requires: ((emacs "27.1"))
;; Keywords: languages

;; This file is part of the scenario generator and is distributed with it
;; under the same terms.

;;; Commentary:

;; A major mode for the two description texts the scenario generator
;; compiles: the route text (NOME_linea.txt) and the service text
;; (NOME_TRENO-.txt).
;;
;; - Font lock: the keyword of every line kind the compile recognises, in
;;   the section where it recognises it; comments (a keyword field with a
;;   "-"); section headers; numbers.
;; - Compilation: `M-x compile RET scenario controlla --linea L --servizio S'
;;   (or `scenario-controlla') takes every errore as an error, every avviso
;;   as a warning and every nota as an information.
;; - Eglot: `M-x eglot' in a text starts `scenario lsp', the language
;;   server of the authors' tool (`scenario-programma' names it).
;;
;; Installed where Emacs finds it; put in the init file:
;;
;;   (require 'scenario-mode)

;;; Code:

(require 'compile)
(require 'seq)
(require 'subr-x)

(defgroup scenario nil
  "The description texts of the scenario generator."
  :group 'languages
  :prefix "scenario-")

(defcustom scenario-programma "scenario"
  "The authors' tool: its `controlla' checks, its `lsp' serves eglot."
  :type 'string)

(defvar-local scenario-testo nil
  "Which text the buffer holds: `linea' (the route) or `servizio'.
Set from the file's name when the mode starts.")

;;;; The line kinds, as the compile recognises them

;; Each kind: its name, its section (`generale' and `oggetti' of the route
;; text, `servizio'), the pieces its keyword field must contain, and whether
;; letter case counts. In the order the compile tries them.
(defconst scenario-tipi-linea
  '(("lunghezza percorso" generale ("lunghezza" "percorso") nil)
    ("progressiva chilometrica tre" generale ("progressiva" "tre") t)
    ("progressiva chilometrica due" generale ("progressiva" "due") t)
    ("progressiva chilometrica uno" generale ("progressiva" "uno") t)
    ("sfondo uno" generale ("sfondo" "uno") t)
    ("sfondo due" generale ("sfondo" "due") t)
    ("sfondo tre" generale ("sfondo" "tre") t)
    ("ripetizione segnali" generale ("ripetizione" "segnali") t)
    ("pendenza" oggetti ("pendenza") nil)
    ("curva" oggetti ("curva") nil)
    ("montagna" oggetti ("montagna") nil)
    ("indicatori_vmax" oggetti ("indicatori_v") nil)
    ("cartello_indicatore" oggetti ("cartello" "indicat") nil))
  "The line kinds of the route text.")

(defconst scenario-tipi-servizio
  '(("percentuale massa frenata" servizio ("frenata" "massa") nil)
    ("numero vetture" servizio ("vetture") nil)
    ("velocita" servizio ("velocit") nil)
    ("aderenza" servizio ("aderenza") nil)
    ("orologio" servizio ("orologio") nil)
    ("sabbia" servizio ("sabbia") nil)
    ("segnale" servizio ("segnale") nil)
    ("rallentamento" servizio ("rallentamento") nil)
    ("abbattimento" servizio ("abbattimento") nil)
    ("stazione" servizio ("stazione") nil))
  "The line kinds of the service text.")

(defun scenario--contiene (campo pezzo maiuscole)
  "Whether CAMPO contains PEZZO; letter case counts when MAIUSCOLE."
  (let ((case-fold-search (not maiuscole)))
    (string-match-p (regexp-quote pezzo) campo)))

(defun scenario-tipo-di (campo sezione)
  "The name of the first line kind recognised in CAMPO within SEZIONE, or nil."
  (let ((tipi (if (eq sezione 'servizio) scenario-tipi-servizio scenario-tipi-linea)))
    (seq-some (lambda (tipo)
                (and (eq (nth 1 tipo) sezione)
                     (seq-every-p (lambda (pezzo) (scenario--contiene campo pezzo (nth 3 tipo)))
                                  (nth 2 tipo))
                     (car tipo)))
              tipi)))

;;;; Sections

(defun scenario--campo-chiave ()
  "The bounds of the keyword field of the line at point: (START . END)."
  (save-excursion
    (beginning-of-line)
    (skip-chars-forward " \t")
    (let ((inizio (point)))
      (skip-chars-forward "^,\n")
      (cons inizio (point)))))

(defun scenario--intestazione-p (campo)
  "Whether CAMPO, a keyword field, is a section header for the compile."
  (and (string-match-p "\\[" campo) (string-match-p "\\]" campo)
       (not (string-prefix-p "-" campo))))

(defconst scenario--regexp-intestazione
  (concat "^[ \t]*\\(?:[^-, \t\n][^,\n]*\\)?"
          "\\(?:\\[[^,\n]*\\]\\|\\][^,\n]*\\[\\)")
  "A line whose keyword field is a section header.")

(defun scenario--sezione ()
  "The section of the line at point: `generale', `oggetti', `servizio' or nil.
Nil before the [generale] header, where the compile reads nothing."
  (save-excursion
    (beginning-of-line)
    (let ((case-fold-search t))
      (when (re-search-backward scenario--regexp-intestazione nil t)
        (let* ((b (scenario--campo-chiave))
               (sezione (buffer-substring-no-properties (car b) (cdr b)))
               (generale (string-match-p "\\[generale\\]" sezione)))
          (cond ((and (not generale) (not (re-search-backward "\\[generale\\]" nil t))) nil)
                ((eq scenario-testo 'servizio) 'servizio)
                (generale 'generale)
                (t 'oggetti)))))))

;;;; Font lock

(defun scenario--cerca-riga (limite)
  "Find the next line before LIMITE whose keyword field has a colour.
Sets the match data: group 1 a recognised keyword, 2 a comment, 3 a header."
  (let (trovato)
    (while (and (not trovato) (< (point) limite) (not (eobp)))
      (let* ((b (scenario--campo-chiave))
             (campo (string-trim-right (buffer-substring-no-properties (car b) (cdr b))))
             (fine (+ (car b) (length campo))))
        (cond
         ((string-empty-p campo))
         ((scenario--intestazione-p campo)
          (set-match-data (list (car b) fine nil nil nil nil (car b) fine))
          (setq trovato t))
         ((string-match-p "-" campo)
          (set-match-data (list (car b) fine nil nil (car b) fine))
          (setq trovato t))
         ((and (not (string-match-p "\\`-?[0-9]" campo))
               (scenario-tipo-di campo (scenario--sezione)))
          (set-match-data (list (car b) fine (car b) fine))
          (setq trovato t))))
      (forward-line 1))
    trovato))

(defconst scenario-font-lock-keywords
  '((scenario--cerca-riga (1 'font-lock-keyword-face nil t)
                          (2 'font-lock-comment-face nil t)
                          (3 'font-lock-function-name-face nil t))
    ("\\(?:^\\|[ \t,]\\)\\(-?[0-9]+\\)\\_>" 1 'font-lock-constant-face))
  "What scenario-mode colours: keywords, comments, headers, numbers.")

;;;; Compilation

(defconst scenario-compilation-regexp
  (concat "^\\(?1:\\(?:[A-Za-z]:\\)?[^:\n]+\\):"
          "\\(?:\\(?2:[0-9]+\\):\\(?3:[0-9]+\\):\\)? "
          "\\(?:errore\\|\\(?4:avviso\\)\\|\\(?5:nota\\)\\): ")
  "A diagnostic of `scenario controlla' and `scenario compila'.
Group 1 the file, 2 and 3 the line and column, 4 a warning, 5 a note.")

(with-eval-after-load 'compile
  (add-to-list 'compilation-error-regexp-alist-alist
               `(scenario ,scenario-compilation-regexp 1 2 3 (4 . 5)))
  ;; First, so that no rule for other compilers takes it for an error.
  (add-to-list 'compilation-error-regexp-alist 'scenario))

(defun scenario--compagno ()
  "The other text of the scenario of the buffer's file, when it is there."
  (when-let ((file (buffer-file-name)))
    (let ((cartella (file-name-directory file))
          (nome (file-name-nondirectory file)))
      (cond
       ((string-match "\\`\\(.*\\)_linea\\.txt\\'" nome)
        (car (directory-files cartella t
                              (concat "\\`" (regexp-quote (match-string 1 nome)) "_[^_]*-\\.txt\\'"))))
       ((string-match "\\`\\(.*\\)_[^_]*-\\.txt\\'" nome)
        (let ((linea (expand-file-name (concat (match-string 1 nome) "_linea.txt") cartella)))
          (and (file-exists-p linea) linea)))))))

(defun scenario-controlla ()
  "Check the buffer's text and its other text with `scenario controlla'."
  (interactive)
  (let* ((file (buffer-file-name))
         (altro (scenario--compagno))
         (linea (if (eq scenario-testo 'linea) file altro))
         (servizio (if (eq scenario-testo 'linea) altro file)))
    (unless (and linea servizio)
      (user-error "Nessun testo compagno di %s nella sua cartella" (file-name-nondirectory file)))
    (compile (format "%s controlla --linea %s --servizio %s" (shell-quote-argument scenario-programma)
                     (shell-quote-argument (file-relative-name linea))
                     (shell-quote-argument (file-relative-name servizio))))))

;;;; Eglot

(defvar eglot-server-programs)

(defun scenario--server (&optional _interattivo)
  "The command line of the language server, for eglot."
  (list scenario-programma "lsp"))

(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(scenario-mode . scenario--server)))

;;;; The mode

(defun scenario--testo-del-file ()
  "Which text the buffer's file is, by its name, else by what it holds."
  (let ((nome (or (buffer-file-name) (buffer-name))))
    (cond ((string-match-p "_linea\\.txt\\'" nome) 'linea)
          ((string-match-p "-\\.txt\\'" nome) 'servizio)
          ((save-excursion
             (goto-char (point-min))
             (let ((case-fold-search t)) (re-search-forward "lunghezza.*percorso" nil t)))
           'linea)
          (t 'servizio))))

(defvar scenario-mode-map
  (let ((map (make-sparse-keymap)))
    (define-key map (kbd "C-c C-c") #'scenario-controlla)
    map)
  "Keys of scenario-mode.")

;;;###autoload
(define-derived-mode scenario-mode prog-mode "Scenario"
  "A route text or a service text of the scenario generator.
\\{scenario-mode-map}"
  (setq scenario-testo (scenario--testo-del-file))
  (setq-local comment-start "- ")
  (setq-local comment-end "")
  (setq-local font-lock-defaults '(scenario-font-lock-keywords t))
  ;; A line's colour depends on the headers above it.
  (setq-local font-lock-multiline t)
  (setq-local font-lock-extend-region-functions
              '(font-lock-extend-region-wholelines))
  (setq-local jit-lock-contextually t)
  (setq mode-name (if (eq scenario-testo 'linea) "Scenario:linea" "Scenario:servizio")))

;;;###autoload
(add-to-list 'auto-mode-alist '("_linea\\.txt\\'" . scenario-mode))
;;;###autoload
(add-to-list 'auto-mode-alist '("_[^_/]*-\\.txt\\'" . scenario-mode))

(provide 'scenario-mode)

;;; scenario-mode.el ends here
