-- Run by run.sh in a headless Neovim: opens TYPO.PRO as code page 437 with declgen-lsp attached,
-- waits for its diagnostics and checks them, then asks for a hover and checks its typedef.
-- Ends Neovim with status 0 when everything holds, else 1, after a line that says why.
local server = os.getenv('DECLGEN_LSP')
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

vim.cmd('edit ++enc=cp437 ' .. vim.fn.fnameescape(file))
local buf = vim.api.nvim_get_current_buf()
check(vim.api.nvim_buf_get_lines(buf, 0, 1, true)[1] == '/* Formen für die Fläche */',
      'the file was not read as code page 437: ' .. vim.api.nvim_buf_get_lines(buf, 0, 1, true)[1])

local id = vim.lsp.start_client({
  name = 'declgen-lsp',
  cmd = { server },
  root_dir = vim.fn.fnamemodify(file, ':p:h'),
})
check(id ~= nil, 'vim.lsp.start_client gave no client')
check(vim.lsp.buf_attach_client(buf, id), 'vim.lsp.buf_attach_client failed')

check(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20),
      'no diagnostics within 10 s')
local diagnostics = vim.diagnostic.get(buf)
check(#diagnostics == 1, 'diagnostics: ' .. vim.inspect(diagnostics))
local d = diagnostics[1]
check(d.lnum == 2 and d.col == 32 and d.end_col == 36,
      'the diagnostic is not on "reel" of line 3: ' .. vim.inspect(d))
check(d.severity == vim.diagnostic.severity.WARN, 'not a warning: ' .. vim.inspect(d))
check(d.message == "'reel' is used as a domain, but is neither declared nor a standard domain",
      'message: ' .. d.message)

local client = vim.lsp.get_client_by_id(id)
local response = client.request_sync('textDocument/hover', {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  position = { line = 4, character = 8 },  -- "shape" in area(shape, real)
}, 5000, buf)
check(response ~= nil and response.err == nil and response.result ~= nil,
      'no hover: ' .. vim.inspect(response))
local hover = response.result.contents.value
check(hover:find('typedef\n  struct shape_struct {\n\tunsigned char fno;\n\tunion {\n\t\tREAL circle;\n\t\tREEL square;\n\t} u;\n  } SHAPE;', 1, true) ~= nil,
      'the hover has not the typedef of shape: ' .. hover)

client.stop()
vim.wait(5000, function() return client.is_stopped() end, 20)
finish(0, 'ok: diagnostics and hover from declgen-lsp in Neovim ' .. tostring(vim.version().major) ..
          '.' .. tostring(vim.version().minor))
