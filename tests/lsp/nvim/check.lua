-- Run by run.sh in a headless Neovim started with the README's set-up: opens TYPO.PRO, which the
-- set-up reads as code page 437 with declgen-lsp attached, waits for the diagnostics and checks
-- them, then asks for a hover and checks its typedef.
-- Ends Neovim with status 0 when everything holds, else 1, after a line that says why.
local file = os.getenv('PRO_FILE')

local function finish(status, message)
  io.stdout:write(message .. '\n')
  vim.cmd((status == 0 and 'qall!') or 'cquit! 1')
end

local function check(cond, message)
  if not cond then
    finish(1, 'FAIL: ' .. message)
    error(message)
  end
end

-- The README's set-up (init.lua) reads the file as code page 437 and attaches the server.
vim.cmd('edit ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
check(vim.api.nvim_buf_get_lines(buf, 0, 1, true)[1] == '/* Formen für die Fläche */',
      'the file was not read as code page 437: ' .. vim.api.nvim_buf_get_lines(buf, 0, 1, true)[1])
check(vim.bo[buf].fileencoding == 'cp437', 'fileencoding is ' .. vim.bo[buf].fileencoding)

local client
check(vim.wait(10000, function()
  client = ({ next(vim.lsp.buf_get_clients(buf)) })[2]
  return client ~= nil and client.initialized
end, 20), 'no client attached to the buffer')
check(client.name == 'declgen-lsp', 'the client is ' .. tostring(client.name))

check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20),
      'no diagnostics within 10 s')
local diagnostics = vim.diagnostic.get(buf)
check(#diagnostics == 1, 'diagnostics: ' .. vim.inspect(diagnostics))
local d = diagnostics[1]
check(d.lnum == 2 and d.col == 32 and d.end_col == 36,
      'the diagnostic is not on "reel" of line 3: ' .. vim.inspect(d))
check(d.severity == vim.diagnostic.severity.WARN, 'not a warning: ' .. vim.inspect(d))
check(d.message == "'reel' is used as a domain, but is neither declared nor a standard domain; " ..
                  "did you mean the standard domain 'real'?",
      'message: ' .. d.message)

local response = client.request_sync('textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = 4, character = 8 },  -- "shape" in area(shape, real)
}, 5000, buf)
check(response ~= nil and response.err == nil and response.result ~= nil,
      'no hover: ' .. vim.inspect(response))
local hover = response.result.contents.value
check(hover:find('typedef\n  struct shape_struct {\n\tunsigned char fno;\n\tunion {\n\t\tREAL circle;\n\t\tREEL square;\n\t} u;\n  } SHAPE;', 1, true) ~= nil,
      'the hover has not the typedef of shape: ' .. hover)

-- Saved, the national letters stay the code page 437 bytes they were.
vim.cmd('silent write')
local f = io.open(file, 'rb')
local bytes = f:read('*a')
f:close()
check(bytes:sub(1, 27) == '/* Formen f\129r die Fl\132che */', 'saved as ' .. bytes:sub(1, 30))

client.stop()
vim.wait(5000, function() return client.is_stopped() end, 20)
finish(0, 'ok: diagnostics and hover from declgen-lsp in Neovim ' .. tostring(vim.version().major) ..
          '.' .. tostring(vim.version().minor))
